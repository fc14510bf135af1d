// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace story {

constexpr int kStepCount = 78;

// The click: every click of the story, and each reset key, plays it on this
// slot; start-up fills every slot with it.
constexpr std::string_view kClickSound = "1.wav";
constexpr int kClickSlot = 0;

// The brick animation, by the value its counter reaches at a frame: the
// picture to load for the next frame. The value after the last one ends the
// animation.
constexpr std::array<std::string_view, 9> kBreakPictures
    = {"", "", "03.bmp", "04.bmp", "05.bmp", "06.bmp", "07.bmp", "08.bmp", "09.bmp"};

// What one step of the script does, in the order the step does it.
enum class Op {
    ShowPicture,  // load text (a file in cg/) into the background holder
    ShowLine,  // caption sound on slot 1, then the caption text
    PlayEffect,  // play text (a file in dat/) on slot
    SetCaption,  // set the caption directly, without the caption sound
    SetColours,  // window and caption strip to colour
    StartBreak,  // start the brick animation
};

enum class Colour {
    White,
    Black
};

struct Action {
    Op op;
    std::string_view text = {};
    int slot = 0;
    Colour colour = Colour::White;
};

using Step = std::vector<Action>;

// The script, indexed by step number: entry 0 is unused, 1..78 are the steps.
// A step with no actions only plays the click.
const std::array<Step, kStepCount + 1> &script();

}  // namespace story
