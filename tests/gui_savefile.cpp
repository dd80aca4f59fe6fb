// "Сохранить базу" over a name that a link or a special file stands for, and over a base
// that must be rewritten in place; a file that another save holds; and the backup that a
// save cut short left, at the next "Загрузить базу": through the window with every box
// answered.

#include "support/basefile_test.h"
#include "files/savefile.h"

#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// What a name under dir stands for: "link to <target>", "pipe", "<folder>" or what the
// file holds, without ever opening anything but a regular file.
std::map<std::string, std::string> Names(const TTempDir& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path)) {
        const std::string name = entry.path().lexically_relative(dir.Path).string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status))
            names[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_fifo(status))
            names[name] = "pipe";
        else if (fs::is_directory(status))
            names[name] = "<folder>";
        else
            names[name] = ReadBytes(entry.path().string());
    }
    return names;
}

// A save to a name that a link or a special file stands for. In After, "new" stands for
// the bytes of the base in the store.
struct TSaveThroughCase {
    const char* Name;
    void (*LayOut)(const TTempDir&);
    std::vector<TBoxRequest> Boxes; // after the question before replacing "base.dat"
    std::map<std::string, std::string> After;
    // Where the link leads, under the test's folder or absolute, which the question names
    // as "base.dat → <the real file>"; nullptr when it names base.dat alone.
    const char* RealFile = nullptr;
};

class SaveThroughTest : public BaseFileTest, public testing::WithParamInterface<TSaveThroughCase> {
};

TEST_P(SaveThroughTest, WritesThroughLinksAndRefusesWhatIsNoFile)
{
    const TSaveThroughCase& c = GetParam();
    c.LayOut(Dir);
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "base")};
    // In a child with an alarm, so that an open that blocks fails the test instead of
    // stopping the run.
    const int status = RunInChild(
        [&] {
            ::alarm(60);
            QString replaced = QStringLiteral("base.dat");
            if (c.RealFile)
                replaced += QStringLiteral(" → ")
                    + Q(c.RealFile[0] == '/' ? std::string(c.RealFile)
                                             : (std::filesystem::canonical(Dir.Path) / c.RealFile).string());
            std::vector<TBoxRequest> expected{ReplaceQuestion(replaced)};
            expected.insert(expected.end(), c.Boxes.begin(), c.Boxes.end());
            return SaveShowing(Seam, expected);
        },
        false);
    EXPECT_EQ(status, 0);

    std::map<std::string, std::string> after = c.After;
    for (auto& [name, held] : after)
        if (held == "new")
            held = StoreBytes();
    EXPECT_EQ(Names(Dir), after);
}

void Link(const TTempDir& dir, const char* name, const char* target)
{
    std::filesystem::create_symlink(target, dir / name);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveThroughTest,
    testing::Values(
        TSaveThroughCase{"LinkToTheBase",
            [](const TTempDir& dir) {
                std::filesystem::create_directory(dir / "bases");
                WriteBytes(dir / "bases/lan.dat", "the old base");
                Link(dir, "base.dat", "bases/lan.dat");
            },
            {}, {{"bases", "<folder>"}, {"bases/lan.dat", "new"}, {"base.dat", "link to bases/lan.dat"}},
            "bases/lan.dat"},
        TSaveThroughCase{"LinkThatLeadsNowhere",
            [](const TTempDir& dir) { Link(dir, "base.dat", "made.dat"); }, {},
            {{"base.dat", "link to made.dat"}, {"made.dat", "new"}}, "made.dat"},
        TSaveThroughCase{"LinkIntoAMissingFolder",
            [](const TTempDir& dir) { Link(dir, "base.dat", "gone/made.dat"); },
            {ErrorBox(QStringLiteral("File not found."))}, {{"base.dat", "link to gone/made.dat"}}},
        TSaveThroughCase{"LoopOfLinks",
            [](const TTempDir& dir) {
                Link(dir, "base.dat", "other.dat");
                Link(dir, "other.dat", "base.dat");
            },
            {ErrorBox(QStringLiteral("Invalid filename."))},
            {{"base.dat", "link to other.dat"}, {"other.dat", "link to base.dat"}}},
        TSaveThroughCase{"NamedPipe",
            [](const TTempDir& dir) { ASSERT_EQ(::mkfifo((dir / "base.dat").c_str(), 0666), 0); },
            {ErrorBox(QStringLiteral("File access denied."))}, {{"base.dat", "pipe"}}},
        TSaveThroughCase{"LinkToADevice", [](const TTempDir& dir) { Link(dir, "base.dat", "/dev/null"); },
            {ErrorBox(QStringLiteral("File access denied."))}, {{"base.dat", "link to /dev/null"}}, "/dev/null"}),
    [](const testing::TestParamInfo<TSaveThroughCase>& info) { return std::string(info.param.Name); });

TEST_F(BaseFileTest, SaveIntoAReadOnlyFolderRewritesTheWritableBaseInPlace)
{
    std::filesystem::create_directory(Dir / "ro");
    WriteBytes(Dir / "ro/base.dat", "the old base");
    std::filesystem::permissions(Dir / "ro/base.dat", std::filesystem::perms::all);
    std::filesystem::permissions(Dir / "ro", ReadAndEnter);
    struct stat before {};
    ASSERT_EQ(::stat((Dir / "ro/base.dat").c_str(), &before), 0);
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "ro/base")};
    const int status = RunInChild(
        [&] {
            if (::access((Dir / "ro").c_str(), W_OK) == 0)
                return PermissionsIgnored;
            // The folder takes no backup beside the base, which goes to the state folder:
            // the test's own, not the user's.
            ::setenv("XDG_STATE_HOME", (Dir / "state").c_str(), 1);
            return SaveShowing(Seam, {ReplaceQuestion(QStringLiteral("base.dat"))});
        },
        true);
    EXPECT_CHILD_PASSED(status);

    EXPECT_EQ(ReadBytes(Dir / "ro/base.dat"), StoreBytes());
    struct stat after {};
    ASSERT_EQ(::stat((Dir / "ro/base.dat").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::filesystem::directory_iterator(Dir / "ro")->path().filename(), "base.dat");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "ro"), std::filesystem::directory_iterator()), 1);
}

// The question at a load when a save of the chosen file did not finish.
TBoxRequest RestoreQuestion(const std::string& path, const std::string& backup)
{
    return {QStringLiteral("Сохранение файла «%1» не было завершено. Прежняя база сохранена в «%2». "
                           "Восстановить её из этой копии?")
                .arg(Q(path), Q(backup)),
        QStringLiteral("Подтверждение"), TMsgIcon::Exclamation, TMsgButtons::YesNo};
}

files::TSaveStep KillStep = files::TSaveStep::InPlaceSynced;

// The store's base saved over path in place by a child that is killed after writing it
// and before the cut, so that the file holds it and the old tail.
void SaveCutShort(const std::string& path)
{
    ASSERT_EQ(::link(path.c_str(), (path + ".other").c_str()), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        files::savetest::OnStep = [](files::TSaveStep step) {
            if (step == KillStep)
                ::kill(::getpid(), SIGKILL);
        };
        kb::SaveBaseFile(path);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

class UnfinishedLoadTest : public BaseFileTest, public testing::WithParamInterface<bool> {};

// «Да» puts the old base back and loads it; «Нет» loads the file as it is and keeps the
// backup for later.
TEST_P(UnfinishedLoadTest, AsksWhetherToPutTheOldBaseBack)
{
    const bool restore = GetParam();
    const std::string base = Dir / "base.dat";
    WriteOtherBase(base, 6);
    const std::string old = ReadBytes(base);
    SaveCutShort(base);
    const std::string cut = ReadBytes(base);
    ASSERT_EQ(cut, StoreBytes() + old.substr(4 * kb::KbRecordSize));
    const std::string backup = files::UnfinishedBackup(base);
    ASSERT_NE(backup, "");

    Seam.BoxAnswers = {TModalResult::Yes, restore ? TModalResult::Yes : TModalResult::No};
    Seam.FileAnswers = {Q(base)};
    ChooseLoad();
    EXPECT_EQ(Seam.Boxes, (std::vector<TBoxRequest>{LoadQuestion, RestoreQuestion(base, backup)}));
    ExpectSelectionEmptied();
    if (restore) {
        EXPECT_EQ(ReadBytes(base), old);
        EXPECT_FALSE(std::filesystem::exists(backup));
        EXPECT_EQ(FmMain->ListBox3->Items(), (QStringList{QStringLiteral("net 1"), QStringLiteral("net 2"),
                                                 QStringLiteral("net 3"), QStringLiteral("net 4"),
                                                 QStringLiteral("net 5"), QStringLiteral("net 6")}));
    } else {
        EXPECT_EQ(ReadBytes(base), cut);
        EXPECT_EQ(ReadBytes(backup), old);
        EXPECT_EQ(FmMain->ListBox3->Items(), PreviousFacts + QStringList({QStringLiteral("net 5"), QStringLiteral("net 6")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, UnfinishedLoadTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Yes" : "No"; });

// A file that another save holds is named in the message, at a save and at a load.
TEST_F(BaseFileTest, AFileThatAnotherSaveHoldsIsNamed)
{
    // The wait is put back however the test ends, so that no later test runs without it.
    struct TWaitBack {
        ~TWaitBack() { files::savetest::LockWaitMs = 2000; }
    } waitBack;
    files::savetest::LockWaitMs = 0;
    const std::string base = Dir / "base.dat";
    WriteOtherBase(base, 2);
    const int dir = ::open(Dir.Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    files::TLockFile saver;
    ASSERT_TRUE(saver.Acquire(dir, "base.dat", files::DeadlineIn(0)));
    ::close(dir);

    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(Dir / "base")};
    ChooseSave();
    EXPECT_EQ(Seam.Boxes, (std::vector<TBoxRequest>{ReplaceQuestion(QStringLiteral("base.dat")),
                              ErrorBox(QStringLiteral("File locked: ") + Q(base) + QStringLiteral("."))}));

    // Now the save writes the file over in place.
    saver.MarkInPlace();
    const int held = ::open(base.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
    Seam.Boxes.clear();
    Seam.BoxAnswers = {TModalResult::Yes};
    Seam.FileAnswers = {Q(base)};
    Seam.OnBox = [](const TBoxRequest& box) {
        if (box.Icon == TMsgIcon::Error) {
            EXPECT_EQ(FmMain->ListBox3->Items(), PreviousFacts) << "the lists before the message";
        }
    };
    ChooseLoad();
    ::close(held);
    EXPECT_EQ(Seam.Boxes,
        (std::vector<TBoxRequest>{LoadQuestion, ErrorBox(QStringLiteral("File being saved: ") + Q(base) + QStringLiteral("."))}));
    ExpectPreviousBase();
    EXPECT_EQ(ReadBytes(base).size(), 2 * kb::KbRecordSize);
}

} // namespace
