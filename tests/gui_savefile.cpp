// "Сохранить базу" over a name that a link or a special file stands for, and over a base
// that must be rewritten in place, through the window with every box answered.

#include "support/basefile_test.h"

#include <map>
#include <sys/stat.h>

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

} // namespace
