// Runs the program's start-up and the reference windows side by side, in turns, on one
// platform (offscreen unless told), and prints the medians and the program's ratios to
// each, with the target that a reference sets where it sets one.
//   startup_driver [--runs N] [--platform offscreen|xcb] PROGRAM REFERENCE [REFERENCE...]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The targets, by reference: the same windows made with plain Qt (startup_plainqt), which
// the program should start faster than, and the window with one label (startup_text),
// which starts the font system before its first frame as the program does. The empty
// window draws no text and is no fair floor; it sets none.
struct TTarget {
    const char* Reference;
    const char* Platform;
    double Time;
    double Memory; // 0: none
};
constexpr TTarget Targets[] = {
    {"startup_plainqt", "offscreen", 0.92, 1.00},
    {"startup_plainqt", "xcb", 0.96, 1.00},
    {"startup_text", "offscreen", 1.30, 0},
    // The calculator's window, started by the menu, is no slower to show than the main window.
    {"startup_quorvel", "offscreen", 1.00, 0},
};

std::string Platform = "offscreen";

struct TSample {
    double Ms = 0;
    double PeakMiB = 0;
};

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Starts program with the start time in its environment and reads its report.
bool RunOnce(const char* program, TSample& sample)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Qt's warnings go with the report; they are shown only when the program fails.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "QUORVEL_T0_NS=", 14) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=" + Platform);
    env.emplace_back("QUORVEL_T0_NS=" + std::to_string(MonotonicNs()));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", program, std::strerror(spawned));
        return false;
    }
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long us = -1;
    long kb = -1;
    const std::size_t at = report.find("first_frame_us=");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos
        || std::sscanf(report.c_str() + at, "first_frame_us=%lld peak_kb=%ld", &us, &kb) != 2) {
        std::fprintf(stderr, "%s gave no report (status %d): %s\n", program, status, report.c_str());
        return false;
    }
    sample = {us / 1000.0, kb / 1024.0};
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TSeries {
    const char* Program;
    std::vector<double> Ms;
    std::vector<double> PeakMiB;
};

// The program's name without its folder.
const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void PrintRow(const TSeries& s)
{
    std::printf("%-18s %8.1f ms (%.1f..%.1f)   %6.1f MiB (%.1f..%.1f)\n", BaseName(s.Program), Median(s.Ms),
        *std::min_element(s.Ms.begin(), s.Ms.end()), *std::max_element(s.Ms.begin(), s.Ms.end()),
        Median(s.PeakMiB), *std::min_element(s.PeakMiB.begin(), s.PeakMiB.end()),
        *std::max_element(s.PeakMiB.begin(), s.PeakMiB.end()));
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    int runs = 10;
    while (argc - first >= 2 && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[first + 1]));
        else if (std::strcmp(argv[first], "--platform") == 0)
            Platform = argv[first + 1];
        else
            break;
        first += 2;
    }
    if (argc - first < 2 || std::strncmp(argv[first], "--", 2) == 0) {
        std::fprintf(stderr, "usage: %s [--runs N] [--platform offscreen|xcb] PROGRAM REFERENCE [REFERENCE...]\n",
            argv[0]);
        return 2;
    }
    std::vector<TSeries> series;
    for (int k = first; k < argc; ++k)
        series.push_back({argv[k], {}, {}});

    // One unmeasured start of each, so that all find the same caches warm.
    TSample sample;
    for (const TSeries& s : series)
        if (!RunOnce(s.Program, sample))
            return 1;

    const std::size_t n = series.size();
    for (int run = 0; run < runs; ++run) {
        // Each round in a different order, so that none always follows another.
        for (std::size_t turn = 0; turn < n; ++turn) {
            TSeries& s = series[(std::size_t(run) + turn) % n];
            if (!RunOnce(s.Program, sample))
                return 1;
            s.Ms.push_back(sample.Ms);
            s.PeakMiB.push_back(sample.PeakMiB);
        }
    }

    std::printf("Start-up to the first frame of the main window, %s, %d runs each, median (min..max)\n",
        Platform.c_str(), runs);
    for (const TSeries& s : series)
        PrintRow(s);
    for (std::size_t k = 1; k < n; ++k) {
        const double timeRatio = Median(series[0].Ms) / Median(series[k].Ms);
        const double memoryRatio = Median(series[0].PeakMiB) / Median(series[k].PeakMiB);
        std::printf("%s / %s: time %.2f x, peak memory %.2f x", BaseName(series[0].Program),
            BaseName(series[k].Program), timeRatio, memoryRatio);
        for (const TTarget& target : Targets) {
            if (Platform != target.Platform || std::strcmp(BaseName(series[k].Program), target.Reference) != 0)
                continue;
            std::printf("  (targets: time %.2f x %s", target.Time, timeRatio <= target.Time ? "met" : "MISSED");
            if (target.Memory > 0)
                std::printf(", memory %.2f x %s", target.Memory, memoryRatio <= target.Memory ? "met" : "MISSED");
            std::printf(")");
        }
        std::printf("\n");
    }
    return 0;
}
