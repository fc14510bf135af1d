// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace render {

using FrameClock = std::chrono::steady_clock;
using ClockSource = std::function<FrameClock::time_point()>;

// The timer polls far more often than frames run, so a frame starts within one
// poll of its deadline.
constexpr std::chrono::milliseconds kTimerInterval{10};
constexpr std::chrono::milliseconds kFrameInterval{100};

// Decides, at each timer tick, whether a frame is due. The clock is monotonic:
// setting the wall clock back must not freeze the picture.
class FramePacer {
public:
    explicit FramePacer(ClockSource clock = &FrameClock::now)
        : m_clock(std::move(clock))
    {
    }

    // True when the clock has passed the deadline. The next deadline is taken
    // from a fresh reading, not from the old deadline, so a late tick gives one
    // frame and never a burst of them.
    bool frameDue()
    {
        if (m_clock() <= m_nextFrame)
            return false;
        m_nextFrame = m_clock() + kFrameInterval;
        return true;
    }

private:
    ClockSource m_clock;
    // The clock's epoch: the first tick that is handled runs a frame at once.
    FrameClock::time_point m_nextFrame{};
};

}  // namespace render
