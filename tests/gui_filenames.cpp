// File names that are not UTF-8 chosen in the main window's dialogs reach the file
// system as their bytes; and an error handler that runs out of memory says so in the
// program's words.

#include "support/basefile_test.h"

#include "platform/application.h"
#include "platform/dialogs.h"

#include <QFile>

#include <new>

namespace {

using platform::FileNameBytes;
using platform::FileNameText;

struct TNameCase {
    const char* What;
    std::string Bytes;
    // Chooses the second half of the test: true means Qt's own conversion must agree in both
    // directions, false means it must fail to bring the bytes back.
    bool Utf8;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in place of a dump
// of the struct.
void PrintTo(const TNameCase& name, std::ostream* os)
{
    *os << name.What;
}

// The literal "a\xFF" "b" is split because a hex escape swallows all hex digits after it: written
// as one, \xFFb would be a single value too large for a char.
const TNameCase NameCases[] = {
    {"Ascii", "base.dat", true},
    {"Cyrillic", "база знаний.dat", true},
    {"Astral", "\xF0\x9F\x93\x81.dat", true},
    {"Windows1251", "\xE1\xE0\xE7\xE0.dat", false},
    {"LoneFF", "a\xFF" "b", false},
    {"CutSequence", "\xD0", false},
    {"CutBeforeAscii", "\xE2\x82.dat", false},
    {"Overlong", "\xC0\xAF", false},
    {"EncodedSurrogate", "\xED\xB2\x80", false},
    {"BeyondUnicode", "\xF4\x90\x80\x80", false},
    {"ValidThenInvalid", "сеть-\xFE\xFF", false},
};

class FileNameTest : public testing::TestWithParam<TNameCase> {};

TEST_P(FileNameTest, ComesBackByteForByte)
{
    const TNameCase& name = GetParam();
    const QString text = FileNameText(name.Bytes);
    // The round trip must hold for each row, valid UTF-8 or not; the branches below only compare
    // it with Qt.
    EXPECT_EQ(FileNameBytes(text), name.Bytes);
    // UTF-8 names are what Qt makes of them, so the real dialogs' names are unchanged.
    if (name.Utf8) {
        EXPECT_EQ(text, QString::fromStdString(name.Bytes));
        EXPECT_EQ(FileNameBytes(text), QFile::encodeName(text).toStdString());
    } else {
        // Guards the row itself: if Qt's decoding kept these bytes, the case would no longer show
        // why a separate conversion is needed.
        EXPECT_NE(FileNameBytes(QFile::decodeName(name.Bytes.c_str())), name.Bytes) << "Qt's decoding loses it";
    }
}

// The suffix becomes part of the test's name, so What must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(FileNames, FileNameTest, testing::ValuesIn(NameCases),
    [](const testing::TestParamInfo<TNameCase>& info) { return std::string(info.param.What); });

// A name that is not UTF-8: in a file's own name, or in its folder's (an archive's
// Windows-1251 folder "Базы").
struct TPlace {
    const char* What;
    // An empty Folder means the temporary directory itself. File carries no extension; the tests
    // add ".dat" or leave that to the save.
    std::string Folder, File;
};

void PrintTo(const TPlace& place, std::ostream* os)
{
    *os << place.What;
}

const TPlace Places[] = {
    {"FileName", "", "база-\xFF"},
    {"FolderName", "\xC1\xE0\xE7\xFB", "base"},
};

class FileNameWindowTest : public BaseFileTest, public testing::WithParamInterface<TPlace> {
protected:
    std::string Path(const std::string& suffix = {}) const
    {
        // Folder and file are created and joined as bytes, with no QString between. Creating the
        // folder on each call does no harm when it already exists, so a test may call Path()
        // before anything is written.
        const std::string folder = GetParam().Folder.empty() ? Dir.Path.string() : Dir / GetParam().Folder;
        std::filesystem::create_directories(folder);
        return folder + "/" + GetParam().File + suffix;
    }
};

TEST_P(FileNameWindowTest, LoadOpensTheChosenBytes)
{
    WriteOtherBase(Path(".dat"));
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {FileNameText(Path(".dat"))};
    ChooseLoad();

    // The load question alone: a name that missed the file would have brought no such lists and
    // counters as are checked below.
    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{LoadQuestion});
    EXPECT_EQ(FmMain->ListBox3->Items(), (QStringList{"net 1", "net 2", "net 3", "net 4"}));
    EXPECT_EQ(FmMain->ListBox5->Items(), (QStringList{"net 2", "net 4"}));
    EXPECT_EQ(FactCount, 4);
    EXPECT_EQ(RuleCount, 2);
}

TEST_P(FileNameWindowTest, SaveWritesTheChosenBytes)
{
    const std::string expected = StoreBytes();
    // The chosen name has no extension, and the file is then read at Path(".dat"): the save adds
    // it without touching the other bytes.
    Seam.FileAnswers = {FileNameText(Path())};
    ChooseSave();

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{});
    EXPECT_EQ(ReadBytes(Path(".dat")), expected);
    const std::filesystem::path folder = std::filesystem::path(Path()).parent_path();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Exactly one entry, so a second file under an altered name or a leftover temporary file fails
    // the test too.
    EXPECT_EQ(names, std::vector<std::string>{GetParam().File + ".dat"});
}

INSTANTIATE_TEST_SUITE_P(FileNames, FileNameWindowTest, testing::ValuesIn(Places),
    [](const testing::TestParamInfo<TPlace>& info) { return std::string(info.param.What); });

// An object whose event handler runs out of memory.
class TStarved final : public QObject {
protected:
    bool event(QEvent* event) override
    {
        // Other event types go on to QObject, so only the event sent by the test throws.
        if (event->type() == QEvent::User)
            throw std::bad_alloc();
        return QObject::event(event);
    }
};

TEST(OutOfMemory, AHandlerSaysSoInTheProgramsWords)
{
    TScriptedSeam seam;
    platform::SetModalSeam(&seam);
    platform::TApplication::SetTitle(QStringLiteral("Quorvel"));
    platform::Guarded([] { throw std::bad_alloc(); })();
    // std::bad_array_new_length derives from std::bad_alloc, so it must end in the same box.
    platform::Guarded([] { throw std::bad_array_new_length(); })();
    TStarved starved;
    QEvent event(QEvent::User);
    // Here the test wraps nothing in Guarded: the exception has to be caught on the application's
    // own way of delivering events.
    QCoreApplication::sendEvent(&starved, &event);
    // The seam is a local object, so the global pointer is cleared before it goes out of scope.
    platform::SetModalSeam(nullptr);
    const TBoxRequest box{QStringLiteral("Недостаточно памяти."), QStringLiteral("Quorvel"), TMsgIcon::Error,
        TMsgButtons::Ok};
    // One box for each of the three throws. Reaching this line also shows that none of them
    // escaped.
    EXPECT_EQ(seam.Boxes, (std::vector<TBoxRequest>{box, box, box}));
}

} // namespace
