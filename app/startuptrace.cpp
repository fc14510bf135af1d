// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/startuptrace.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <fstream>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>
#endif

namespace startuptrace {

namespace {

using Clock = std::chrono::steady_clock;

bool enabled()
{
    static const bool on = [] {
        const char *value = std::getenv("MOKEMOKE_STARTUP_TRACE");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

// Milliseconds from exec to the first call: what the loader, the libraries'
// own initialisers and the first lines of main took. A starter that knows the
// moment it started the program gives it as the variable's value, in seconds
// since the epoch with a fraction (bash's $EPOCHREALTIME); without it the
// system's own record of the start is read, in the kernel's clock ticks.
double sinceExecAtFirstCall()
{
    const char *value = std::getenv("MOKEMOKE_STARTUP_TRACE");
    char *end = nullptr;
    const double startedAt = value ? std::strtod(value, &end) : 0;
    // Any time after 2001 is such a moment, not a mere "1".
    if (end && *end == '\0' && startedAt > 1e9) {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        return (now - startedAt) * 1000.0;
    }
#if defined(__linux__)
    // Field 22 of /proc/self/stat: the process's start in clock ticks since
    // boot, on the clock that CLOCK_BOOTTIME reads.
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command's name stands in parentheses and may hold blanks.
    const auto afterName = stat.rfind(')');
    if (afterName == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks))
        return 0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
#else
    return 0;
#endif
}

struct Origin {
    Clock::time_point firstCall = Clock::now();
    double execToFirstCall = sinceExecAtFirstCall();
};

const Origin &origin()
{
    static const Origin o;
    return o;
}

// Watches one window for its first frame and then removes itself.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QWindow *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose)
            return false;
        mark("window exposed");
        // The toolkit paints and flushes the window as it handles its first
        // expose: the next turn of the event loop comes after that.
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            mark("first frame flushed");
            deleteLater();
        });
        return false;
    }

};

}  // namespace

void mark(const char *phase)
{
    if (!enabled())
        return;
    const Origin &o = origin();
    const double ms = o.execToFirstCall + std::chrono::duration<double, std::milli>(Clock::now() - o.firstCall).count();
    std::fprintf(stderr, "startup: %7.2f %s\n", ms, phase);
}

void watchFirstFrame(QWindow *window)
{
    if (enabled() && window)
        new FirstFrameWatch(window);
}

}  // namespace startuptrace
