// "Загрузить базу" and "Сохранить базу" in the main window, on real files in a
// temporary directory, with every box and file dialog answered through the seam.

#include "support/basefile_test.h"

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The answers are queued in the seam before ChooseLoad, because the question and the file dialog
// come up during that call. The file holds four records and the even ones come back as networks,
// so the lists read net 1 to net 4 and net 2, net 4, and the counts are 4 and 2.
TEST_F(BaseFileTest, LoadReplacesBaseAndEmptiesSelection)
{
    WriteOtherBase(Dir / "other.dat");
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "other.dat")};
    ChooseLoad();

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{LoadQuestion});
    // A fatal check, since the next lines index the first dialog and would read past the end of an
    // empty vector.
    ASSERT_EQ(Seam.FileDialogs.size(), 1u);
    EXPECT_EQ(Seam.FileDialogs[0].Kind, platform::TFileDialogKind::Open);
    EXPECT_EQ(Seam.FileDialogs[0].Filter, QStringLiteral("База знаний|*.dat"));
    EXPECT_EQ(FmMain->ListBox3->Items(), (QStringList{"net 1", "net 2", "net 3", "net 4"}));
    EXPECT_EQ(FmMain->ListBox5->Items(), (QStringList{"net 2", "net 4"}));
    EXPECT_EQ(FactCount, 4);
    EXPECT_EQ(RuleCount, 2);
    ExpectSelectionEmptied();
}

// The question comes before the file dialog, so a No must end the load with no dialog opened. No
// file answer is queued for that reason. Unlike a load that is confirmed and then fails, this one
// must also keep the selected facts and goals and leave the button enabled.
TEST_F(BaseFileTest, LoadNotConfirmedChangesNothing)
{
    WriteOtherBase(Dir / "other.dat");
    Seam.BoxAnswers = {TModalResult::No};
    ChooseLoad();

    EXPECT_EQ(Seam.Boxes, std::vector<TBoxRequest>{LoadQuestion});
    EXPECT_TRUE(Seam.FileDialogs.empty());
    ExpectPreviousBase();
    EXPECT_EQ(FmMain->facts->Items(), QStringList{QStringLiteral("Концентратор")});
    EXPECT_EQ(FmMain->seti->Items(), QStringList{QStringLiteral("Звезда")});
    EXPECT_EQ(SelCount, 1);
    EXPECT_EQ(GoalCount, 1);
    EXPECT_EQ(PickCount, 1);
    EXPECT_TRUE(FmMain->SpeedButton1->Enabled());
}

// A confirmed load that reads nothing: the lists show the previous base again.
struct TNoLoadCase {
    const char* Name;
    // A function and not a ready value, because the path lies in the temporary directory that
    // exists only once the test runs. It may also create what the path names. An empty optional
    // stands for a cancelled dialog.
    std::function<std::optional<QString>(const TTempDir&)> Answer;
    std::optional<TBoxRequest> Box; // the box after the question
};

class LoadReadsNothingTest : public BaseFileTest, public testing::WithParamInterface<TNoLoadCase> {
};

// Yes alone is enough to empty the selection: even a dialog cancelled afterwards leaves the
// previous base in the lists but nothing selected.
TEST_P(LoadReadsNothingTest, ShowsPreviousBaseAndEmptiesSelection)
{
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {GetParam().Answer(Dir)};
    ChooseLoad();

    std::vector<TBoxRequest> expected{LoadQuestion};
    if (GetParam().Box)
        expected.push_back(*GetParam().Box);
    EXPECT_EQ(Seam.Boxes, expected);
    ExpectPreviousBase();
    ExpectSelectionEmptied();
}

INSTANTIATE_TEST_SUITE_P(Loads, LoadReadsNothingTest,
    testing::Values(TNoLoadCase{"DialogCancelled", [](const TTempDir&) { return std::optional<QString>(); },
                        std::nullopt},
        TNoLoadCase{"MissingFile", [](const TTempDir& dir) { return std::optional(Q(dir / "none.dat")); }, NotFound},
        TNoLoadCase{"Directory",
            [](const TTempDir& dir) {
                // A folder with a fitting name gets the same box as a missing file, while the
                // named pipe below is refused with a different one.
                std::filesystem::create_directory(dir / "folder.dat");
                return std::optional(Q(dir / "folder.dat"));
            },
            NotFound},
        TNoLoadCase{"NamedPipe",
            [](const TTempDir& dir) {
                ::mkfifo((dir / "pipe.dat").c_str(), 0644);
                // Nothing ever writes to this pipe, so a plain blocking open for reading would
                // hang the test. The load has to refuse it without waiting.
                return std::optional(Q(dir / "pipe.dat"));
            },
            ErrorBox(QStringLiteral("File access denied."))},
        TNoLoadCase{"TooManyFacts",
            [](const TTempDir& dir) {
                // One record over the limit of 50, the smallest file that must be turned down. It
                // is turned down as a whole: the previous base is expected back, not the first 50
                // facts.
                WriteOtherBase(dir / "big.dat", 51);
                return std::optional(Q(dir / "big.dat"));
            },
            Plain(QStringLiteral("База не загружена: в файле больше 50 фактов!"))}),
    testcases::NameOfCase);

// Three whole records are followed by 40 bytes that do not make up a fourth. The load keeps what
// it read completely and then reports the error, in contrast to the cases above, where the
// previous base returns.
TEST_F(BaseFileTest, TruncatedFileLoadsCompleteRecordsThenReports)
{
    WriteOtherBase(Dir / "cut.dat", 3, 40);
    const std::string onDisk = ReadBytes(Dir / "cut.dat");
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "cut.dat")};
    QStringList shownWithError;
    // Copies the list at the moment a box is shown. The copy made for the question is overwritten
    // by the one made for the error, so the value left proves that the new facts were already
    // listed when the error appeared.
    Seam.OnBox = [&](const TBoxRequest&) { shownWithError = FmMain->ListBox3->Items(); };
    ChooseLoad();

    EXPECT_EQ(Seam.Boxes, (std::vector<TBoxRequest>{LoadQuestion, ErrorBox(QStringLiteral("Read beyond end of file."))}));
    const QStringList read{"net 1", "net 2", "net 3"};
    EXPECT_EQ(shownWithError, read);
    EXPECT_EQ(FmMain->ListBox3->Items(), read);
    EXPECT_EQ(FmMain->ListBox5->Items(), QStringList{"net 2"});
    EXPECT_EQ(FactCount, 3);
    EXPECT_EQ(RuleCount, 1);
    ExpectSelectionEmptied();
    // Loading must not write to the file, not even to repair a damaged one.
    EXPECT_EQ(ReadBytes(Dir / "cut.dat"), onDisk);
}

// A file that gives a simple and a derived fact one Id: the network is listed under
// its own record's name, also when the file is cut short after the records.
class SharedIdLoadTest : public BaseFileTest, public testing::WithParamInterface<bool> {};

TEST_P(SharedIdLoadTest, ListsTheDerivedRecordUnderItsOwnName)
{
    const bool cutShort = GetParam();
    std::string file;
    // Appends one encoded record to the file image. A record without parts is a simple fact with
    // IsGoal 0; one with parts is derived and gets IsGoal 1.
    const auto add = [&](int id, const char* name, std::vector<int> parts) {
        kb::TKbRecord record;
        record.Id = id;
        record.Name = TName::FromBytes(name);
        record.Count = int(parts.size());
        // Parts is filled from index 1 while the vector starts at 0: {1, 1} gives Count 2,
        // Parts[1] = 1 and Parts[2] = 1.
        for (int m = 1; m <= record.Count; ++m)
            record.Parts[m] = parts[std::size_t(m - 1)];
        record.IsGoal = parts.empty() ? 0 : 1;
        const kb::TKbBytes bytes = kb::EncodeRecord(record);
        file.append(bytes.begin(), bytes.end());
    };
    add(1, "Part", {});
    add(5, "Simple", {});
    // Shares Id 5 with the record before it and is built from fact 1 taken twice. Looking the name
    // up by Id and stopping at the first match would give "Simple", which is what the ListBox5
    // check below catches.
    add(5, "Derived", {1, 1});
    // Too few bytes for a record, so the load ends in the read error after all three records are
    // in.
    if (cutShort)
        file.append(40, '\x01');
    WriteBytes(Dir / "shared.dat", file);
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "shared.dat")};
    ChooseLoad();

    std::vector<TBoxRequest> expected{LoadQuestion};
    if (cutShort)
        expected.push_back(ErrorBox(QStringLiteral("Read beyond end of file.")));
    EXPECT_EQ(Seam.Boxes, expected);
    EXPECT_EQ(FmMain->ListBox3->Items(), (QStringList{"Part", "Simple", "Derived"}));
    EXPECT_EQ(FmMain->ListBox5->Items(), QStringList{"Derived"});
    // Fatal, because Rules[1] means something only when a rule was loaded. Rules are counted from
    // 1.
    ASSERT_EQ(RuleCount, 1);
    EXPECT_EQ(Rules[1].Id, 5);
}

// Bool() runs the test with false and true, named Whole and CutShort.
INSTANTIATE_TEST_SUITE_P(Files, SharedIdLoadTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "CutShort" : "Whole"); });

TEST_F(BaseFileTest, UnreadableFileIsReportedAndPreviousBaseShown)
{
    WriteOtherBase(Dir / "locked.dat");
    const std::string onDisk = ReadBytes(Dir / "locked.dat");
    std::filesystem::permissions(Dir / "locked.dat", std::filesystem::perms::none);
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "locked.dat")};
    // The load runs in a child process without privileges, because permission bits do not stop
    // root. What it changes in memory stays in the child, so the comparison is made there and only
    // a status comes back: 0 for passed, 1 for a mismatch.
    const int status = RunInChild(
        [&] {
            // If the file can be read in spite of its mode, the case cannot be set up here. That
            // gets a status of its own instead of a false failure.
            if (::access((Dir / "locked.dat").c_str(), R_OK) == 0)
                return PermissionsIgnored;
            ChooseLoad();
            const std::vector<TBoxRequest> expected{LoadQuestion, ErrorBox(QStringLiteral("File access denied."))};
            const bool ok = Seam.Boxes == expected && FmMain->ListBox3->Items() == PreviousFacts
                && FmMain->ListBox5->Items() == PreviousNetworks && FactCount == 4 && SelCount == 0
                && FmMain->facts->Count() == 0 && !FmMain->SpeedButton1->Enabled();
            // The status says only that something differed, so the details go to stderr before the
            // child ends.
            if (!ok)
                std::fprintf(stderr, "boxes %zu, last \"%s\"; ListBox3 \"%s\"\n", Seam.Boxes.size(),
                    Seam.Boxes.empty() ? "" : Seam.Boxes.back().Text.toStdString().c_str(),
                    FmMain->ListBox3->Items().join(", ").toStdString().c_str());
            return ok ? 0 : 1;
        },
        true);
    EXPECT_CHILD_PASSED(status);
    // An ordinary user running the test may not read the file back either until it is opened up.
    std::filesystem::permissions(Dir / "locked.dat", std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadBytes(Dir / "locked.dat"), onDisk);
}

// Answers through the test's seam, and takes the chosen file away as soon as the open
// dialog has closed, as another program might before the load begins.
class TVanishingSeam final : public platform::TModalSeam {
public:
    // Keeps a reference, so the scripted seam must outlive this one.
    explicit TVanishingSeam(TScriptedSeam& answers)
        : Answers(answers)
    {
    }
    TModalResult ShowBox(const TBoxRequest& request) override { return Answers.ShowBox(request); }
    std::optional<QString> RunFileDialog(const platform::TFileDialogRequest& request) override
    {
        // The scripted seam answers first, so the request is recorded there and the test can go on
        // checking Seam.
        std::optional<QString> chosen = Answers.RunFileDialog(request);
        // A cancelled dialog names no file, and nothing is removed.
        if (chosen)
            std::filesystem::remove(chosen->toStdString());
        return chosen;
    }
    void ShowModal(QDialog& form) override { Answers.ShowModal(form); }

private:
    TScriptedSeam& Answers;
};

TEST_F(BaseFileTest, FileThatVanishedAfterTheDialogIsNotFound)
{
    WriteOtherBase(Dir / "other.dat");
    TVanishingSeam vanishing(Seam);
    // Replaces the scripted seam for the calls that follow. The answers are still queued in Seam,
    // which the new one passes them on from.
    platform::SetModalSeam(&vanishing);
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "other.dat")};
    ChooseLoad();

    EXPECT_EQ(Seam.Boxes, (std::vector<TBoxRequest>{LoadQuestion, NotFound}));
    ExpectPreviousBase();
    ExpectSelectionEmptied();
    // The failed load must not create the missing file anew.
    EXPECT_TRUE(Dir.Entries().empty());
}

TEST_F(BaseFileTest, SaveCancelledWritesNothing)
{
    Seam.FileAnswers = {std::nullopt};
    ChooseSave();

    EXPECT_TRUE(Seam.Boxes.empty());
    EXPECT_TRUE(Dir.Entries().empty());
}

// The chosen name, the files already there, and what the save does with them.
struct TSaveNameCase {
    const char* Name;
    const char* Chosen;
    std::vector<std::string> Existing; // each holds "old"
    std::optional<TModalResult> Answer; // to the question before replacing
    const char* Replaced;               // the name the question is about
    const char* Written;                // nullptr when nothing is written
};

class SaveNameTest : public BaseFileTest, public testing::WithParamInterface<TSaveNameCase> {
};

// The name is completed with .dat first and only then looked up, so the question is about the
// completed name. For "base" with both "base" and "base.dat" present, it asks about "base.dat" and
// leaves "base" alone.
TEST_P(SaveNameTest, CompletesNameAndAsksBeforeReplacing)
{
    const TSaveNameCase& c = GetParam();
    for (const std::string& name : c.Existing)
        WriteBytes(Dir / name, "old");
    if (c.Answer)
        Seam.BoxAnswers = {*c.Answer};
    Seam.FileAnswers = {Q(Dir / c.Chosen)};
    ChooseSave();

    ASSERT_EQ(Seam.FileDialogs.size(), 1u);
    const platform::TFileDialogRequest& dialog = Seam.FileDialogs[0];
    EXPECT_EQ(dialog.Kind, platform::TFileDialogKind::Save);
    EXPECT_EQ(dialog.Filter, QStringLiteral("Dat files|*.dat"));
    EXPECT_TRUE(dialog.EnableSizing);
    std::vector<TBoxRequest> expected;
    if (c.Replaced)
        expected.push_back(ReplaceQuestion(QString::fromUtf8(c.Replaced)));
    EXPECT_EQ(Seam.Boxes, expected);

    // The same base is saved directly into a second directory and compared byte for byte, so the
    // test needs no knowledge of the format. A directory apart keeps this file out of the listing
    // checked below.
    TTempDir reference;
    kb::SaveBaseFile(reference / "base.dat");
    std::vector<std::string> entries = c.Existing;
    if (c.Written) {
        EXPECT_EQ(ReadBytes(Dir / c.Written), ReadBytes(reference / "base.dat"));
        entries.push_back(c.Written);
    }
    // unique drops only neighbours that are equal, so the sort must come first. Existing
    // {"base.dat", "base"} plus written "base.dat" becomes {"base", "base.dat"}.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    EXPECT_EQ(Dir.Entries(), entries);
    for (const std::string& name : c.Existing) {
        // Written is tested for null first, since a std::string must not be compared with a null
        // pointer.
        if (!c.Written || name != c.Written) {
            EXPECT_EQ(ReadBytes(Dir / name), "old") << name;
        }
    }
    // Saving changes nothing on the screen.
    EXPECT_EQ(FmMain->ListBox3->Items(), PreviousFacts);
    EXPECT_EQ(FmMain->facts->Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest,
    testing::Values(TSaveNameCase{"BareNameGetsDat", "base", {}, std::nullopt, nullptr, "base.dat"},
        TSaveNameCase{"DatIsKept", "base.dat", {}, std::nullopt, nullptr, "base.dat"},
        TSaveNameCase{"UpperCaseDatIsKept", "BASE.DAT", {}, std::nullopt, nullptr, "BASE.DAT"},
        TSaveNameCase{"OtherExtensionGetsDat", "base.txt", {"base.txt"}, std::nullopt, nullptr, "base.txt.dat"},
        TSaveNameCase{"CompletedNameExistsYesReplacesIt", "base", {"base.dat", "base"}, TModalResult::Yes, "base.dat",
            "base.dat"},
        TSaveNameCase{"CompletedNameExistsNoWritesNothing", "base", {"base.dat"}, TModalResult::No, "base.dat",
            nullptr},
        TSaveNameCase{"CyrillicNameExists", "сеть.DAT", {"сеть.DAT"}, TModalResult::Yes, "сеть.DAT", "сеть.DAT"}),
    testcases::NameOfCase);

TEST_F(BaseFileTest, SaveIntoReadOnlyFolderIsReported)
{
    std::filesystem::create_directory(Dir / "ro");
    // Read and enter but no write: the folder can still be listed, which the check at the end
    // needs, but no file can be created in it.
    std::filesystem::permissions(Dir / "ro",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec | std::filesystem::perms::group_read
            | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
            | std::filesystem::perms::others_exec);
    Seam.FileAnswers = {Q(Dir / "ro/base")};
    const int status = RunInChild(
        [&] {
            if (::access((Dir / "ro").c_str(), W_OK) == 0)
                return PermissionsIgnored;
            const std::vector<TBoxRequest> expected{ErrorBox(QStringLiteral("File access denied."))};
            return SaveShowing(Seam, expected);
        },
        true);
    EXPECT_CHILD_PASSED(status);
    // The parent can check this itself, because the child shares the file system even though its
    // memory is its own.
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "ro"));
}

// Every file and folder under dir with what each file holds, to compare before and after.
std::map<std::string, std::string> Tree(const TTempDir& dir)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path)) {
        const std::string name = std::filesystem::relative(entry.path(), dir.Path).string();
        // Folders get a mark in place of contents, so an empty folder that appears or goes away
        // shows up in the comparison too. The map sorts by name, which makes the order of the
        // directory walk irrelevant.
        tree[name] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path().string());
    }
    return tree;
}

// A save that fails before anything is replaced: the error box, and afterwards every
// file that was there byte for byte as it was, with nothing left beside it.
struct TSaveFaultCase {
    const char* Name;
    std::function<void(const TTempDir&)> LayOut;
    const char* Chosen;
    std::vector<TBoxRequest> Boxes;
    bool Unprivileged; // permission bits must stop the save
};

class SaveFaultTest : public BaseFileTest, public testing::WithParamInterface<TSaveFaultCase> {
};

// The picture of the directory is taken after LayOut and before the child saves. Yes is queued for
// both cases, though the one with a folder in the way expects no question.
TEST_P(SaveFaultTest, IsReportedAndLeavesTheFilesAsTheyWere)
{
    const TSaveFaultCase& c = GetParam();
    c.LayOut(Dir);
    const std::map<std::string, std::string> before = Tree(Dir);
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / c.Chosen)};
    const int status = RunInChild(
        [&] {
            // Only the case marked Unprivileged makes a folder "ro", so the flag is tested before
            // the folder is looked at.
            if (c.Unprivileged && ::access((Dir / "ro").c_str(), W_OK) == 0)
                return PermissionsIgnored;
            return SaveShowing(Seam, c.Boxes);
        },
        c.Unprivileged);
    EXPECT_CHILD_PASSED(status);
    EXPECT_EQ(Tree(Dir), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest,
    testing::Values(
        TSaveFaultCase{"ReadOnlyFolderAndReadOnlyBase",
            [](const TTempDir& dir) {
                std::filesystem::create_directory(dir / "ro");
                WriteBytes(dir / "ro/base.dat", "the old base");
                // The modes are set last: once the folder is read-only, an unprivileged user could
                // no longer create the file in it.
                std::filesystem::permissions(dir / "ro/base.dat", ReadAndEnter);
                std::filesystem::permissions(dir / "ro", ReadAndEnter);
            },
            "ro/base", {ReplaceQuestion(QStringLiteral("base.dat")), ErrorBox(QStringLiteral("File access denied."))},
            true},
        TSaveFaultCase{"FolderInPlaceOfTheFile",
            [](const TTempDir& dir) {
                // A folder holds the completed name "base.dat". No offer to replace it is
                // expected, just the error, and the file inside must survive.
                std::filesystem::create_directory(dir / "base.dat");
                WriteBytes(dir / "base.dat/inner.dat", "kept");
            },
            "base", {ErrorBox(QStringLiteral("File access denied."))}, false}),
    testcases::NameOfCase);

TEST_F(BaseFileTest, SaveThatFailsPartWayIsReportedAndOldFileKept)
{
    // Nine more facts make the base longer than the three records the child is allowed to write.
    for (int k = 4; k <= 12; ++k)
        AddFact(k, "компонент");
    WriteBytes(Dir / "base.dat", "the old base");
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "base")};
    const int status = RunInChild(
        [&] {
            // Room for three records and one byte of the next, so the write breaks off inside a
            // record. The limit holds for the whole process, which is why the save runs in a
            // child.
            const rlimit limit{3 * kb::KbRecordSize + 1, 3 * kb::KbRecordSize + 1};
            // By default SIGXFSZ ends the process at the limit. Ignored, it lets the write fail
            // with an error that the program can report. Status 2 means the limit could not be set
            // up.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
                return 2;
            const std::vector<TBoxRequest> expected{
                ReplaceQuestion(QStringLiteral("base.dat")), ErrorBox(QStringLiteral("Disk full."))};
            return SaveShowing(Seam, expected);
        },
        false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(Dir / "base.dat"), "the old base");
    // The old file stands alone, so the part already written was not left behind under another
    // name.
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"base.dat"});
}

} // namespace
