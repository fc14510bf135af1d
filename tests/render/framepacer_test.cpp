// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <vector>

#include "render/framepacer.h"
#include "tests/render/steppedclock.h"

namespace {

using namespace std::chrono_literals;

std::vector<int> every10ms(int from, int to)
{
    std::vector<int> ticks;
    for (int ms = from; ms <= to; ms += 10)
        ticks.push_back(ms);
    return ticks;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The timer's ticks, in milliseconds after the first one, and the ticks at
// which a frame runs.
TEST(FramePacer, FramesByTick)
{
    struct Case {
        const char *name;
        std::vector<int> ticks;
        std::vector<int> frames;
    };
    const Case cases[] = {
        // A frame is due once the clock is later than the deadline: 0.1 s
        // rounded up to the next tick. The first tick runs one at once.
        {"the 10 ms timer", every10ms(0, 500), {0, 110, 220, 330, 440}},
        // As a busy system delivers them: each frame at the first tick past
        // its deadline.
        {"irregular ticks", {0, 1, 8, 38, 137, 139, 240, 243, 293, 344, 444, 445}, {0, 137, 240, 344, 445}},
        // The window's thread was busy for 2 s: one frame, not a burst, and the
        // next deadline counts from that late frame. Exactly on the deadline
        // is not later.
        {"a late tick", concat({0}, concat(every10ms(2000, 2100), {2101})), {0, 2000, 2101}},
        {"a timer coarser than the interval", {0, 150, 300, 450}, {0, 150, 300, 450}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SteppedClock clock;
        const auto start = clock.now;
        render::FramePacer pacer(clock.source());
        std::vector<int> frames;
        for (int ms : c.ticks) {
            clock.now = start + std::chrono::milliseconds(ms);
            if (pacer.frameDue())
                frames.push_back(ms);
        }
        EXPECT_EQ(frames, c.frames);
        for (std::size_t i = 1; i < frames.size(); ++i)
            EXPECT_GE(frames[i] - frames[i - 1], 100) << "frames at " << frames[i - 1] << " and " << frames[i];
    }
}

}  // namespace
