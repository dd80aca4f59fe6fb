#pragma once
// quorvel-kb run as a shell runs it: the arguments passed as the bytes given, standard
// output and standard error read whole, the exit status; standard output goes to a
// file instead when one is named, and the environment and the memory limit may be set.

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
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

// How the tool is started, beyond its arguments.
struct TRunOptions {
    std::string OutputFile;           // standard output goes here when named
    std::vector<std::string> Env;     // NAME=VALUE entries that replace or join the test's own
    rlim_t AddressSpace = RLIM_INFINITY; // the child's RLIMIT_AS
    std::function<void(pid_t)> Started;  // told the child's process id once it runs
};

inline TRun Kb(const std::vector<std::string>& args, const TRunOptions& options)
{
    std::vector<char*> argv{const_cast<char*>(QUORVEL_KB)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        if (std::none_of(options.Env.begin(), options.Env.end(),
                [&](const std::string& given) { return given.rfind(name, 0) == 0; }))
            env.push_back(text);
    }
    env.insert(env.end(), options.Env.begin(), options.Env.end());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return {};
    // Opened before the fork: the child does only what is safe between fork and exec.
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int file = options.OutputFile.empty()
        ? -1
        : ::open(options.OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, STDIN_FILENO);
        ::dup2(file >= 0 ? file : out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        const rlimit limit{options.AddressSpace, options.AddressSpace};
        if (options.AddressSpace != RLIM_INFINITY && ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(126);
        ::execve(QUORVEL_KB, argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid > 0 && options.Started)
        options.Started(pid);
    ::close(in);
    if (file >= 0)
        ::close(file);
    ::close(out[1]);
    ::close(err[1]);
    TRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.Out, &run.Err};
    int open = 2;
    while (pid > 0 && open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.Status = WEXITSTATUS(status);
    return run;
}

inline TRun Kb(const std::vector<std::string>& args, const std::string& outputFile = {})
{
    TRunOptions options;
    options.OutputFile = outputFile;
    return Kb(args, options);
}

// The lines of a run's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
