// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Starts a program, clicks its window through the X server's test extension
// and prints how long each click takes to be heard at the sound server: the
// moment of the press to the first samples that are not silent on the sink's
// monitor. One program run per call; the script around it takes the medians.
//
// Usage: clicksound_probe DISPLAY SINK PROGRAM [--first-after=S] [--running=N]
//                         [--resting=N] [--rest=S]
// Prints one line per click: "first MS", "running MS" or "resting MS", with
// "none" for a click not heard within three seconds and "busy" for a click
// that came while the last sound still played.

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "probe.h"
#include "soundcapture.h"

namespace {

using namespace std::chrono_literals;
using probe::Clock;

constexpr auto kMapTimeout = 30s;
// Later than this, a click counts as not heard at all.
constexpr auto kHorizon = 3s;
// The sound is looked for in steps of this length: the figures' resolution.
constexpr auto kStep = 1ms;
// The monitor of a null sink reads exact zeros between sounds; anything
// above about -60 dB full scale over a step is the sound.
constexpr double kSilence = 1e-3;
// Clicks on a running output follow each other this closely: long after the
// click's own sounds (under 0.1 s) have ended, well before an output that
// rests after a silence would rest.
constexpr auto kRunningGap = 300ms;

struct Options {
    std::chrono::duration<double> firstAfter = 400ms;
    int running = 3;
    int resting = 2;
    std::chrono::duration<double> rest = 5s;
};

bool option(const std::string &arg, const char *name, double &value)
{
    const std::string prefix = std::string("--") + name + "=";
    if (arg.rfind(prefix, 0) != 0)
        return false;
    value = std::atof(arg.c_str() + prefix.size());
    return true;
}

// Whether anything sounded over the span, once the recording has reached its end.
std::optional<bool> sounding(const SoundCapture &capture, Clock::time_point from, Clock::time_point to)
{
    const Clock::time_point giveUp = Clock::now() + 2s;
    while (!capture.covers(to)) {
        if (Clock::now() > giveUp)
            return std::nullopt;
        std::this_thread::sleep_for(2ms);
    }
    return capture.rms(from, to) > kSilence;
}

// Milliseconds from the click to the first step that is not silent.
std::optional<double> heardAfter(const SoundCapture &capture, Clock::time_point click)
{
    for (Clock::time_point from = click; from < click + kHorizon; from += kStep) {
        const auto loud = sounding(capture, from, from + kStep);
        if (!loud)
            return std::nullopt;  // the recording stopped
        if (*loud)
            return probe::msBetween(click, from);
    }
    return std::nullopt;
}

void report(const char *kind, const SoundCapture &capture, Clock::time_point click)
{
    if (sounding(capture, click - 30ms, click).value_or(false)) {
        std::printf("%s busy\n", kind);
    } else if (const auto ms = heardAfter(capture, click)) {
        std::printf("%s %.2f\n", kind, *ms);
    } else {
        std::printf("%s none\n", kind);
    }
    std::fflush(stdout);
}

void sleepUntil(Clock::time_point t) { std::this_thread::sleep_until(t); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);  // the recorder waits in an event loop
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DISPLAY SINK PROGRAM [--first-after=S] [--running=N] [--resting=N] [--rest=S]\n",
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
    SoundCapture capture;
    if (!capture.start(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "clicksound_probe: %s\n", qPrintable(capture.error()));
        return 1;
    }
    probe::Child program(argv[3]);
    const auto mapped = x.waitForMap(program.startedAt() + kMapTimeout);
    const auto centre = mapped ? x.centreOf(mapped->window) : std::nullopt;
    if (!centre) {
        std::fprintf(stderr, "clicksound_probe: no window from %s\n", argv[3]);
        return 1;
    }

    const auto later = [](Clock::time_point t, std::chrono::duration<double> d) {
        return t + std::chrono::duration_cast<Clock::duration>(d);
    };
    sleepUntil(later(mapped->at, o.firstAfter));
    Clock::time_point click = x.click(*centre);
    report("first", capture, click);

    for (int i = 0; i < o.running; ++i) {
        sleepUntil(click + kRunningGap);
        click = x.click(*centre);
        report("running", capture, click);
    }
    for (int i = 0; i < o.resting; ++i) {
        sleepUntil(later(click, o.rest));
        click = x.click(*centre);
        report("resting", capture, click);
    }
    return 0;
}
