// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include "render/framepacer.h"

// A clock that moves only when the test says so. Its readings start far from
// the epoch, as a real monotonic clock's do.
struct SteppedClock {
    render::FrameClock::time_point now = render::FrameClock::time_point{} + std::chrono::hours(1000);
    render::ClockSource source()
    {
        return [this] { return now; };
    }
};
