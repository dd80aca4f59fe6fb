/*
 * Runs a child with pipes on its standard input and output, and feeds and drains them in one poll
 * loop. The loop ends when the output reaches its end, when poll fails or when the deadline
 * passes; the child is then waited for against that same deadline. A late child is killed and
 * reaped, and its partial output dropped. SIGPIPE is ignored for the whole process during the
 * exchange and restored at the end, so calls must not overlap on several threads.
 */
#include "timedrun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kbtool {

namespace {

// The clamp keeps the conversion to the clock's ticks from overflowing: -5 gives a deadline of
// now, and 1e12 gives one 1e6 seconds away.
std::chrono::steady_clock::time_point Deadline(double seconds)
{
    const auto span = std::chrono::duration<double>(std::clamp(seconds, 0.0, 1e6));
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(span);
}

} // namespace

TTimedRun RunWithTimeLimit(const char* program, const std::vector<std::string>& args, const std::string& input,
    double seconds)
{
    TTimedRun run;
    int toChild[2];
    int fromChild[2];
    // Close-on-exec leaves the child only the two copies made by dup2, which clears the flag. If
    // it inherited the writing end of its own input, it would never see that input end.
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        run.StartError = errno;
        return run;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        run.StartError = errno;
        ::close(toChild[0]);
        ::close(toChild[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // The pointers in argv point into these strings, so words must not change once they are taken.
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    run.StartError = ::posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ);
    // The child's ends are closed here in the parent next; with fromChild[1] still open, the read
    // below would never come to an end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (run.StartError != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return run;
    }

    // The child may stop reading early; its exit status then tells what went wrong.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    ::fcntl(toChild[1], F_SETFL, O_NONBLOCK);
    const auto deadline = Deadline(seconds);
    std::size_t written = 0;
    bool late = false;
    pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {toChild[1], POLLOUT, 0}};
    if (input.empty()) {
        ::close(toChild[1]);
        // poll passes over a negative descriptor, so -1 takes a finished pipe out of the set.
        fds[1].fd = -1;
    }
    while (fds[0].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        // The time left was cut to whole milliseconds, so one is added to avoid waking just short
        // of the deadline. The cap of 60000 keeps the value within an int, and a longer wait
        // simply goes round again.
        const int ready = ::poll(fds, 2, int(std::min<long long>(left.count() + 1, 60000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // Any event counts, not just POLLOUT: when the child has closed its input, the write fails
        // with EPIPE and the pipe is closed below.
        if (fds[1].fd >= 0 && fds[1].revents != 0) {
            const ssize_t wrote = ::write(fds[1].fd, input.data() + written, input.size() - written);
            if (wrote > 0)
                written += std::size_t(wrote);
            // Closing after the last byte is what tells the child that its input has ended; EAGAIN
            // only means that the pipe is full for now.
            if ((wrote < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) {
                ::close(fds[1].fd);
                fds[1].fd = -1;
            }
        }
        if (fds[0].revents != 0) {
            char buffer[65536];
            const ssize_t got = ::read(fds[0].fd, buffer, sizeof buffer);
            if (got > 0)
                run.Out.append(buffer, std::size_t(got));
            else if (got == 0 || errno != EINTR)
                fds[0].fd = -1;
        }
    }
    // Still open when the output ended, or the time ran out, before all the input was taken.
    if (fds[1].fd >= 0)
        ::close(fds[1].fd);
    ::close(fromChild[0]);
    // The child may still run with its output closed: it is waited for up to the same limit.
    while (!late) {
        // With WNOHANG a result of 0 means that the child still runs; the loop then sleeps 10 ms
        // before it asks again.
        const pid_t waited = ::waitpid(pid, &run.Status, WNOHANG);
        if (waited == pid || (waited < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            late = true;
        else if (waited == 0)
            ::poll(nullptr, 0, 10);
    }
    if (late) {
        ::kill(pid, SIGKILL);
        // The killed child must still be reaped or it would stay a zombie, and a signal may
        // interrupt the wait, hence the loop.
        while (::waitpid(pid, &run.Status, 0) < 0 && errno == EINTR) {
        }
        run.TimedOut = true;
        run.Out.clear();
    }
    std::signal(SIGPIPE, previous);
    return run;
}

} // namespace kbtool
