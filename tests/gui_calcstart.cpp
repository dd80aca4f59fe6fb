// "Расчет сети" and the program start: where a bare name is found (Quorvel's own place
// beside the program, installed or in the build tree, before PATH, never the current
// folder), and the built calculator started from the build tree. This test runs from
// the build tree's top, where the main program runs.
#include "support/seam.h"

#include "app/Quorvel2.h"
#include "app/help2.h"
#include "platform/winexec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Folders and files of a case, relative to a fresh folder; a name ending in '*' is
// made executable, "cwd" is the folder the search starts from.
struct TFindCase {
    const char* Name;
    std::vector<const char*> Files;
    const char* SearchPath; // with @ for the fresh folder
    const char* Found;      // relative to the fresh folder, "" for none
};
const TFindCase FindCases[] = {
    {"InstalledBesideTheProgram", {"lib/quorvel/tarvex.exe*", "path/tarvex.exe*"}, "@/path", "lib/quorvel/tarvex.exe"},
    {"BuildTreeBesideTheProgram", {"bin/calculator/tarvex.exe*", "path/tarvex.exe*"}, "@/path", "bin/calculator/tarvex.exe"},
    {"InstalledBeforeTheBuildTree", {"lib/quorvel/tarvex.exe*", "bin/calculator/tarvex.exe*"}, "", "lib/quorvel/tarvex.exe"},
    {"ThenThePathInItsOrder", {"a/tarvex.exe*", "b/tarvex.exe*"}, "@/none:@/b:@/a", "b/tarvex.exe"},
    {"NotExecutableIsPassedBy", {"lib/quorvel/tarvex.exe", "path/tarvex.exe*"}, "@/path", "path/tarvex.exe"},
    {"FolderOfThatNameIsPassedBy", {"lib/quorvel/tarvex.exe/x", "path/tarvex.exe*"}, "@/path", "path/tarvex.exe"},
    {"NeverTheCurrentFolder", {"cwd/tarvex.exe*"}, ":.::cwd", ""},
    {"NowhereAtAll", {"path/other*"}, "@/path", ""},
};
class FindProgramTest : public testing::TestWithParam<TFindCase> {};
TEST_P(FindProgramTest, LooksInQuorvelsOwnPlaceThenOnPath)
{
    const TFindCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath("bin");
    for (QString file : c.Files) {
        const bool executable = file.endsWith('*');
        file.chop(executable ? 1 : 0);
        const QString path = root.filePath(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
    }
    const QString old = QDir::currentPath();
    QDir(root.path()).mkpath("cwd");
    ASSERT_TRUE(QDir::setCurrent(root.filePath("cwd")));
    const QByteArray searchPath = QByteArray(c.SearchPath).replace("@", QFile::encodeName(root.path()));
    const QString found = platform::FindProgram("tarvex.exe", root.filePath("bin"), searchPath);
    QDir::setCurrent(old);
    EXPECT_EQ(found, *c.Found ? root.filePath(c.Found) : QString());
}
INSTANTIATE_TEST_SUITE_P(Cases, FindProgramTest, testing::ValuesIn(FindCases),
    [](const testing::TestParamInfo<TFindCase>& info) { return std::string(info.param.Name); });

TEST(FindProgram, OnlyABareName)
{
    EXPECT_EQ(platform::FindProgram("./tarvex.exe", QDir::currentPath(), "/usr/bin"), QString());
    EXPECT_EQ(platform::FindProgram("", QDir::currentPath(), "/usr/bin"), QString());
}

// The children of this process, as /proc lists them.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        std::ifstream stat(("/proc/" + entry + "/stat").toStdString());
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
            children.push_back(pid);
    }
    return children;
}

using CalculatorStartTest = WindowTest;

TEST_F(CalculatorStartTest, StartsTheBuiltCalculatorFromTheBuildTree)
{
    ASSERT_EQ(QCoreApplication::applicationDirPath(), QStringLiteral(QUORVEL_BUILD_DIR));
    // The started program is detached; as the subreaper of our descendants we see it and stop it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    FmMain->N4->trigger();
    qputenv("PATH", oldPath);
    EXPECT_TRUE(Seam.Boxes.empty());
    EXPECT_TRUE(FmMain->isEnabled());

    pid_t calculator = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (pid_t child : Children())
                if (QFileInfo(QString("/proc/%1/exe").arg(child)).symLinkTarget() == QStringLiteral(QUORVEL_TARVEX))
                    calculator = child;
            return calculator != 0;
        },
        10000));
    ASSERT_NE(calculator, 0);
    // Still running while the main window goes on: it was not waited for.
    EXPECT_EQ(::waitpid(calculator, nullptr, WNOHANG), 0);
    FmMain->N6->trigger();
    EXPECT_EQ(Seam.Modals.size(), 1u);
    Form2->close();
    ASSERT_EQ(::kill(calculator, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(calculator, &status, 0), calculator);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

} // namespace
