// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "framepacer.h"

namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test says so. Its readings start far from
// the epoch, as a real monotonic clock's do.
struct SteppedClock {
    render::FrameClock::time_point now = render::FrameClock::time_point{} + 1000h;
    render::ClockSource source()
    {
        return [this] { return now; };
    }
};

TEST(FramePacer, FirstTickRunsAFrameAtOnce)
{
    SteppedClock clock;
    render::FramePacer pacer(clock.source());
    EXPECT_TRUE(pacer.frameDue());
    EXPECT_EQ(pacer.NextFrameTime, clock.now + render::FrameInterval);
}

TEST(FramePacer, TicksOnTheTenMillisecondTimer)
{
    SteppedClock clock;
    render::FramePacer pacer(clock.source());
    std::vector<int> framesAt;  // milliseconds after start
    for (int ms = 0; ms <= 500; ms += 10, clock.now += 10ms) {
        if (pacer.frameDue())
            framesAt.push_back(ms);
    }
    // A frame is due once the clock is later than the deadline: 0.1 s rounded
    // up to the next tick.
    EXPECT_EQ(framesAt, (std::vector<int>{0, 110, 220, 330, 440}));
}

TEST(FramePacer, FramesAreNeverCloserThanTheInterval)
{
    SteppedClock clock;
    render::FramePacer pacer(clock.source());
    render::FrameClock::time_point last{};
    bool first = true;
    int frames = 0;
    // Irregular ticks, as a busy system delivers them.
    for (auto gap : {1ms, 7ms, 30ms, 99ms, 2ms, 101ms, 3ms, 50ms, 51ms, 100ms, 1ms}) {
        clock.now += gap;
        if (pacer.frameDue()) {
            ++frames;
            if (!first) {
                EXPECT_GE(clock.now - last, render::FrameInterval);
            }
            first = false;
            last = clock.now;
        }
    }
    // At 1, 137, 240, 344 and 445 ms: each the first tick past its deadline.
    EXPECT_EQ(frames, 5);
}

TEST(FramePacer, ALateTickGivesOneFrameNotABurst)
{
    SteppedClock clock;
    render::FramePacer pacer(clock.source());
    ASSERT_TRUE(pacer.frameDue());
    clock.now += 2s;  // the window's thread was busy
    EXPECT_TRUE(pacer.frameDue());
    for (int i = 0; i < 9; ++i) {
        clock.now += 10ms;
        EXPECT_FALSE(pacer.frameDue()) << "tick " << i;
    }
    clock.now += 10ms;
    EXPECT_FALSE(pacer.frameDue());  // exactly on the deadline is not later
    clock.now += 1ms;
    EXPECT_TRUE(pacer.frameDue());
}

} // namespace
