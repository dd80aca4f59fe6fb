/*
 * Starts the tool with posix_spawn, drains both pipes in one poll loop until each reaches its end,
 * and only then collects the exit status with waitpid. The order matters: a child that fills a
 * pipe blocks until it is emptied, so waiting first could hang. A failed pipe2 or posix_spawn is
 * reported through the same result, as Status -1.
 */
#pragma once
// quorvel-kb run as a shell runs it: the arguments passed as the bytes given, standard
// output and standard error read whole, the exit status; standard output goes to a
// file instead when one is named.

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct TRun {
    int Status = -1; // -1 when the tool did not exit normally
    std::string Out;
    std::string Err;
};

inline TRun Kb(const std::vector<std::string>& args, const std::string& outputFile = {})
{
    std::vector<char*> argv{const_cast<char*>(QUORVEL_KB)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipes' own descriptors out of the tool; the copies that dup2 makes
    // as its streams do not carry the flag.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFile.empty())
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, QUORVEL_KB, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    TRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.Out, &run.Err};
    int open = 2;
    while (spawned == 0 && open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not only POLLIN: a closed write end can show as POLLHUP alone, and
            // the read that then returns 0 retires the stream.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                // poll ignores an entry with a negative descriptor, so a finished stream no longer
                // wakes the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    return run;
}
