// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "story/breakanimation.h"
#include "story/storyview.h"

namespace story {

// The story's state and its click handling. The step is changed only by
// clicks; the brick animation that one step starts belongs to the frame loop.
class StoryPlayer {
public:
    StoryPlayer(StoryView &view, BreakAnimation &animation)
        : m_view(view)
        , m_animation(animation)
    {
    }

    // One press of any mouse button. Returns whether the click was taken:
    // refused while the brick animation runs and after the last step.
    bool click();

    // Clicks taken, 0..kStepCount.
    std::int32_t step() const { return m_step; }

private:
    void run(const Action &action);
    // The caption sound, then the caption.
    void showLine(std::string_view text);

    std::int32_t m_step = 0;

    StoryView &m_view;
    BreakAnimation &m_animation;
};

}  // namespace story
