// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "story/storyscript.h"

namespace story {

// What the story needs from the one who tells it (the story session, which
// plays the effects, draws the pictures and tells its observer, the window,
// what to show). Every call is expected to succeed or to swallow its own
// failure: a story step never fails.
class StoryView {
public:
    virtual ~StoryView() = default;

    virtual void playEffect(int slot, std::string_view file) = 0;
    virtual void showPicture(std::string_view file) = 0;
    virtual void setCaption(std::string_view text) = 0;
    virtual void setColours(Colour colour) = 0;
};

}  // namespace story
