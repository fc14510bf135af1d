// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "storyview.h"

namespace story {

// The story's state and its click handling. The frame loop advances
// BreakFrame; everything else here is changed only by clicks.
class StoryPlayer {
public:
    explicit StoryPlayer(StoryView &view) : m_view(view) {}

    // One press of any mouse button. Returns whether the click was taken:
    // refused while the brick animation runs and after the last step.
    bool click_lMouseDown();

    // The caption sound, then the caption.
    void ShowLine(std::string_view text);

    std::int32_t StoryStep = 0;   // clicks taken, 0..kStepCount
    std::int32_t BreakFrame = 0;  // brick animation counter, 0 when idle

private:
    void run(const Action &action);

    StoryView &m_view;
};

} // namespace story
