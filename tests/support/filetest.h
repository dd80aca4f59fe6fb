#pragma once
// Helpers for tests on real files: a temporary directory that goes away with the test,
// whole-file reads and writes, and part of a test run in a forked child. Permission
// bits do not stop root, so a child that must meet them first becomes an unprivileged
// user when the tests run as root.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A fresh directory under the test temporary directory, open to every user (so that an
// unprivileged child can reach it), removed with all it holds.
class TTempDir {
public:
    TTempDir()
    {
        std::string pattern = testing::TempDir() + "quorvel-XXXXXX";
        if (::mkdtemp(pattern.data()))
            Path = pattern;
        std::filesystem::permissions(Path, std::filesystem::perms::all);
    }
    ~TTempDir()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Path, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add, ignored);
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
            ignored);
        std::filesystem::remove_all(Path, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string operator/(const std::string& name) const { return (Path / name).string(); }
    // The names of the entries, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path Path;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The child's status when it could not give up root: the test is skipped.
inline constexpr int CannotDropRoot = 77;
// The child's status when permission bits turn out not to stop it either.
inline constexpr int PermissionsIgnored = 78;

inline constexpr uid_t Nobody = 65534;

// The exit status of body run in a child (-1 when the child died of a signal).
inline int RunInChild(const std::function<int()>& body, bool unprivileged)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(CannotDropRoot);
        const int status = body();
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Skips the test when the child could not be made to meet permission bits.
#define EXPECT_CHILD_PASSED(status)                                                      \
    do {                                                                                 \
        const int childStatus = (status);                                                \
        if (childStatus == CannotDropRoot)                                               \
            GTEST_SKIP() << "running as root and unable to become an unprivileged user"; \
        if (childStatus == PermissionsIgnored)                                           \
            GTEST_SKIP() << "permission bits do not apply here";                        \
        EXPECT_EQ(childStatus, 0) << "the child's report is on stderr";                  \
    } while (false)

// A child's status for a save that gave got where want was expected: 0 when they match,
// else 1 with what the save gave on stderr.
inline int SaveGaveInChild(const std::string& got, const std::string& want)
{
    if (got == want)
        return 0;
    std::fprintf(stderr, "the save gave \"%s\"\n", got.c_str());
    return 1;
}

// A second account for a test run as root: made with useradd when the test starts and
// removed with userdel at its end. An ordinary user gets none, and Reason says why.
// A watcher outside the test's process tree removes the account once that process has
// gone in whatever way (a crash, a kill at a time-out), and the test's end waits for it.
class TSecondAccount {
public:
    TSecondAccount()
    {
        if (::geteuid() != 0) {
            Reason = "making a second account needs root";
            return;
        }
        const std::string name = "qsave" + std::to_string(::getpid());
        // One left by a test that was killed, under a process id used again.
        if (::getpwnam(name.c_str()))
            std::system(("userdel " + name + " >/dev/null 2>&1").c_str());
        // Watched before it is made; useradd holds the watched pipe too, so that one that
        // outlives a killed test is undone as well.
        Watch(name);
        if (Alive >= 0)
            ::fcntl(Alive, F_SETFD, 0);
        // Other test programs may be adding accounts at the same moment: /etc/passwd is
        // then locked for a while.
        bool made = false;
        for (int attempt = 0; attempt < 50 && !made; ++attempt) {
            made = std::system(("useradd --no-create-home --shell /usr/sbin/nologin --user-group " + name
                                   + " >/dev/null 2>&1")
                                   .c_str())
                == 0;
            if (!made)
                ::usleep(100000);
        }
        if (Alive >= 0)
            ::fcntl(Alive, F_SETFD, FD_CLOEXEC);
        const struct passwd* account = made ? ::getpwnam(name.c_str()) : nullptr;
        if (!account) {
            Reason = "useradd could not make a second account";
            return;
        }
        Name = name;
        Uid = account->pw_uid;
        Gid = account->pw_gid;
    }
    ~TSecondAccount()
    {
        // A forked child's copy leaves the account to the test.
        if (::getpid() != Owner)
            return;
        if (Alive >= 0) {
            ::close(Alive);
            char end = 0;
            ssize_t got = 0;
            do
                got = ::read(Done, &end, 1);
            while (got > 0 || (got < 0 && errno == EINTR));
            ::close(Done);
            return;
        }
        // As useradd, userdel finds /etc/passwd locked at times.
        for (int attempt = 0; attempt < 50 && !Name.empty(); ++attempt) {
            if (std::system(("userdel " + Name + " >/dev/null 2>&1").c_str()) == 0 || !::getpwnam(Name.c_str()))
                break;
            ::usleep(100000);
        }
    }
    TSecondAccount(const TSecondAccount&) = delete;
    TSecondAccount& operator=(const TSecondAccount&) = delete;

    bool Made() const { return !Name.empty(); }

    // The exit status of body run in a child as this account (-1 when it died of a signal).
    int Run(const std::function<int()>& body) const
    {
        return RunInChild(
            [&] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(Gid) != 0 || ::setuid(Uid) != 0)
                    return CannotDropRoot;
                return body();
            },
            false);
    }

    std::string Name;
    std::string Reason;
    uid_t Uid = 0;
    gid_t Gid = 0;

private:
    // Starts a shell, in a session of its own, that waits until every copy of Alive is
    // closed and then removes the account named name; it closes Done when it is through.
    void Watch(const std::string& name)
    {
        int alive[2];
        int done[2];
        if (::pipe2(alive, O_CLOEXEC) != 0)
            return;
        if (::pipe2(done, O_CLOEXEC) != 0) {
            ::close(alive[0]);
            ::close(alive[1]);
            return;
        }
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        const std::string script = "read _; i=0; while [ $i -lt 50 ] && getent passwd " + name
            + " >/dev/null; do userdel " + name + " || sleep 0.1; i=$((i+1)); done";
        std::fflush(nullptr);
        const pid_t starter = ::fork();
        if (starter == 0) {
            // Only what is safe between fork and exec; the shell is nobody's child here.
            ::setsid();
            if (::fork() == 0) {
                ::dup2(alive[0], STDIN_FILENO);
                ::dup2(done[1], STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
                ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::_exit(0);
        }
        ::close(alive[0]);
        ::close(done[1]);
        if (null >= 0)
            ::close(null);
        int status = 0;
        if (starter < 0 || ::waitpid(starter, &status, 0) != starter) {
            ::close(alive[1]);
            ::close(done[0]);
            return;
        }
        Alive = alive[1];
        Done = done[0];
    }

    pid_t Owner = ::getpid();
    int Alive = -1; // the watcher removes the account once this has no open copy left
    int Done = -1;  // at its end once the watcher is through
};
