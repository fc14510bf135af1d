// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "breakanimation.h"
#include "storyview.h"

namespace story {

// The story's state and its click handling. StoryStep is changed only by
// clicks; the brick animation that one step starts belongs to the frame loop.
class StoryPlayer {
public:
    StoryPlayer(StoryView &view, BreakAnimation &animation) : m_view(view), m_animation(animation) {}

    // One press of any mouse button. Returns whether the click was taken:
    // refused while the brick animation runs and after the last step.
    bool click_lMouseDown();

    // The caption sound, then the caption.
    void ShowLine(std::string_view text);

    std::int32_t StoryStep = 0;  // clicks taken, 0..kStepCount

private:
    void run(const Action &action);

    StoryView &m_view;
    BreakAnimation &m_animation;
};

} // namespace story
