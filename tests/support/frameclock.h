// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

#include "render/framepacer.h"

// How far a test moves its clock to make the next frame due: the program's
// frame interval and a little more, as a frame runs once its deadline has
// passed, not when the clock reaches it.
inline constexpr std::chrono::milliseconds kOneFrame = render::kFrameInterval + std::chrono::milliseconds(10);
