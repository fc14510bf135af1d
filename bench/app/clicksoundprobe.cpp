// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Starts a program, clicks its window through the X server's test extension
// and prints how long each click takes to be heard at the sound server: the
// moment of the press to the first samples that are not silent on the sink's
// monitor. One program run per call; the script around it takes the medians.
//
// Usage: clicksound_probe DISPLAY SINK PROGRAM [--first-after=S] [--running=N]
//                         [--resting=N] [--rest=S] [--paced=N] [--pace=S]
//                         [--listen-late] [--trace]
// The first click comes S seconds (0.4) after the window is mapped, N clicks
// (3) follow it 0.3 s apart on the running output, then N clicks (2) each S
// seconds (5) after the last, then N clicks (0) each S seconds (0.6) after the
// last, as a reader clicks: for these the moment the window's pixels change is
// measured too ("screen MS", "same" when they did not change within a second).
// --listen-late starts listening to the sink only
// once the window is there, so that the program's stream connects to a sink
// that nobody records; --trace shows on standard error where sound came.
// Prints one line per click: "first MS", "running MS" or "resting MS", with
// "none" for a click not heard within three seconds and "busy" for a click
// that came while the last sound still played.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/probe.h"
#include "tests/support/soundcapture.h"

namespace {

using namespace std::chrono_literals;
using probe::Clock;

constexpr auto kMapTimeout = 30s;
// Later than this, a click counts as not heard at all.
constexpr auto kHorizon = 3s;
// A click that comes while a sound still plays (or had just stopped) is not
// counted: its own sound cannot be told from the last.
constexpr auto kBusyBefore = 30ms;
// Clicks on a running output follow each other this closely: long after the
// click's own sounds (under 0.1 s) have ended, well before an output that
// rests after a silence would rest.
constexpr auto kRunningGap = 300ms;
constexpr auto kTraceBefore = 50ms;
constexpr auto kTraceAfter = 350ms;
constexpr auto kTraceGap = 5ms;

struct Options {
    std::chrono::duration<double> firstAfter = 400ms;
    int running = 3;
    int resting = 2;
    std::chrono::duration<double> rest = 5s;
    int paced = 0;
    std::chrono::duration<double> pace = 600ms;
    bool listenLate = false;
    bool trace = false;
};

bool option(const std::string &arg, const char *name, double &value)
{
    const std::string prefix = std::string("--") + name + "=";
    if (arg.rfind(prefix, 0) != 0)
        return false;
    value = std::atof(arg.c_str() + prefix.size());
    return true;
}

// Milliseconds from the click to the first sound after it; "busy" when a
// sound was still playing as the click came, "none" when nothing came.
std::string heardAfter(const SoundCapture &monitor, Clock::time_point click)
{
    const Clock::time_point giveUp = Clock::now() + kHorizon + 2s;  // the recording may stop
    for (;;) {
        const bool complete = monitor.reaches(click + kHorizon);
        const auto sounds = monitor.sounds(click - kBusyBefore, click + kHorizon);
        if (!sounds.empty() && monitor.reaches(click + kBusyBefore)) {
            if (sounds.front().from < click)
                return "busy";
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.2f", probe::msBetween(click, sounds.front().from));
            return ms;
        }
        if (complete || Clock::now() > giveUp)
            return "none";
        std::this_thread::sleep_for(2ms);
    }
}

// Where sound came around a click, on standard error: what the figure was read from.
void trace(const SoundCapture &monitor, Clock::time_point click)
{
    while (!monitor.reaches(click + kTraceAfter))
        std::this_thread::sleep_for(10ms);
    // Reads a few milliseconds apart make one stretch of sound.
    std::vector<SoundCapture::Sound> stretches;
    for (const auto &s : monitor.sounds(click - kTraceBefore, click + kTraceAfter)) {
        if (!stretches.empty() && s.from < stretches.back().to + kTraceGap)
            stretches.back().to = std::max(stretches.back().to, s.to);
        else
            stretches.push_back(s);
    }
    std::fprintf(stderr, "  sound at (ms from the click):");
    for (const auto &s : stretches)
        std::fprintf(stderr, " %.1f..%.1f", probe::msBetween(click, s.from), probe::msBetween(click, s.to));
    std::fprintf(stderr, "\n");
}

void report(const char *kind, const SoundCapture &monitor, Clock::time_point click, bool traced)
{
    std::printf("%s %s\n", kind, heardAfter(monitor, click).c_str());
    std::fflush(stdout);
    if (traced)
        trace(monitor, click);
}

void sleepUntil(Clock::time_point t) { std::this_thread::sleep_until(t); }

// Milliseconds from the click to the first read of the window's pixels that
// differs from before it; "same" when nothing changed within a second.
std::string seenAfter(const probe::XSession &x, std::uint32_t window, const std::vector<std::uint8_t> &before,
                      Clock::time_point click)
{
    constexpr auto kScreenHorizon = 1s;
    while (Clock::now() < click + kScreenHorizon) {
        // Each read is a round trip to the X server (a fraction of a
        // millisecond for this small window): fine enough without a pause.
        if (x.pixels(window) != before) {
            char ms[32];
            std::snprintf(ms, sizeof ms, "%.2f", probe::msBetween(click, Clock::now()));
            return ms;
        }
    }
    return "same";
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s DISPLAY SINK PROGRAM [--first-after=S] [--running=N] [--resting=N] [--rest=S] "
                     "[--paced=N] [--pace=S] [--listen-late] [--trace]\n",
                     argv[0]);
        return 2;
    }
    Options o;
    for (int i = 4; i < argc; ++i) {
        double v = 0;
        const std::string arg = argv[i];
        if (option(arg, "first-after", v))
            o.firstAfter = std::chrono::duration<double>(v);
        else if (option(arg, "running", v))
            o.running = int(v);
        else if (option(arg, "resting", v))
            o.resting = int(v);
        else if (option(arg, "rest", v))
            o.rest = std::chrono::duration<double>(v);
        else if (option(arg, "paced", v))
            o.paced = int(v);
        else if (option(arg, "pace", v))
            o.pace = std::chrono::duration<double>(v);
        else if (arg == "--listen-late")
            o.listenLate = true;
        else if (arg == "--trace")
            o.trace = true;
        else {
            std::fprintf(stderr, "clicksound_probe: unknown option %s\n", argv[i]);
            return 2;
        }
    }

    probe::XSession x(argv[1]);
    if (!x.error().empty()) {
        std::fprintf(stderr, "clicksound_probe: %s\n", x.error().c_str());
        return 1;
    }
    SoundCapture monitor;
    const auto listen = [&] {
        if (monitor.start(argv[2]))
            return true;
        std::fprintf(stderr, "clicksound_probe: %s\n", monitor.error().c_str());
        return false;
    };
    if (!o.listenLate && !listen())
        return 1;
    probe::Child program(argv[3]);
    const auto mapped = x.waitForMap(program.startedAt() + kMapTimeout);
    const auto centre = mapped ? x.centreOf(mapped->window) : std::nullopt;
    if (!centre) {
        std::fprintf(stderr, "clicksound_probe: no window from %s\n", argv[3]);
        return 1;
    }
    if (o.listenLate && !listen())
        return 1;

    const auto later = [](Clock::time_point t, std::chrono::duration<double> d) {
        return t + std::chrono::duration_cast<Clock::duration>(d);
    };
    sleepUntil(later(mapped->at, o.firstAfter));
    Clock::time_point click = x.click(*centre);
    report("first", monitor, click, o.trace);

    for (int i = 0; i < o.running; ++i) {
        sleepUntil(click + kRunningGap);
        click = x.click(*centre);
        report("running", monitor, click, o.trace);
    }
    for (int i = 0; i < o.resting; ++i) {
        sleepUntil(later(click, o.rest));
        click = x.click(*centre);
        report("resting", monitor, click, o.trace);
    }
    for (int i = 0; i < o.paced; ++i) {
        sleepUntil(later(click, o.pace));
        const auto before = x.pixels(mapped->window);
        click = x.click(*centre);
        std::printf("screen %s\n", seenAfter(x, mapped->window, before, click).c_str());
        report("paced", monitor, click, o.trace);
    }
    return 0;
}
