// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

namespace story {

// The brick animation as the story sees it: one step starts it, and clicks
// wait while it runs. The frame loop runs it and owns its counter.
class BreakAnimation {
public:
    virtual ~BreakAnimation() = default;

    virtual void startBreak() = 0;
    virtual bool breakRunning() const = 0;
};

}  // namespace story
