// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace sound {

// The clock that the mixer stamps the sounds it queues with, and that the
// output's states measure lateness and stalls by. Monotonic, so that setting
// the wall clock back neither drops a sound nor keeps a dead output; a test
// passes one of its own and moves it instead of sleeping.
using SoundClock = std::chrono::steady_clock;
using SoundClockSource = std::function<SoundClock::time_point()>;

}  // namespace sound
