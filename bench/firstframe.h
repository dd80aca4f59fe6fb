#pragma once
// What the start-up programs report: the time from the start of the process to the
// first frame of its main window, and the peak memory taken by then, as one line
//   first_frame_us=<n> peak_kb=<n>
// The start is QUORVEL_T0_NS (CLOCK_MONOTONIC nanoseconds, set by the driver just
// before it starts the program), or else the process's start time from /proc, which
// comes in steps of a clock tick (10 ms).

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace firstframe {

inline long long NowNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Nanoseconds since the process started.
inline long long SinceStartNs()
{
    if (const char* t0 = std::getenv("QUORVEL_T0_NS"))
        return NowNs(CLOCK_MONOTONIC) - std::atoll(t0);
    // Field 22 of /proc/self/stat: clock ticks from boot to the start of the process.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int k = 3; k <= 22; ++k)
        fields >> field;
    const long long ticks = std::atoll(field.c_str());
    return NowNs(CLOCK_BOOTTIME) - ticks * 1000000000LL / sysconf(_SC_CLK_TCK);
}

// The peak resident set in KiB: VmHWM, or ru_maxrss where /proc has none.
inline long PeakKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Watches every paint of the application for the first one of a window; once that
// frame has been flushed, reports and ends the message loop.
class TFirstFrame : public QObject {
public:
    explicit TFirstFrame(QWidget* window)
        : Window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!Seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == Window) {
            Seen = true;
            QTimer::singleShot(0, this, [] {
                const long long us = SinceStartNs() / 1000;
                std::printf("first_frame_us=%lld peak_kb=%ld\n", us, PeakKb());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget* Window;
    bool Seen = false;
};

// Both programs run on the offscreen platform unless told otherwise.
inline void PreferOffscreen()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace firstframe
