// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include "render/framepacer.h"
#include "tests/app/openwindow.h"
#include "tests/support/testprogramfolder.h"

// What every test of the real window starts from: a program folder of its
// own, no zoom kept from an earlier test, and a frame clock that moves only
// when the test says so.
class WindowFixture : public ::testing::Test {
protected:
    // The zoom a test sets is kept for the next window: each test starts at 1x
    // and leaves none behind.
    void SetUp() override;
    void TearDown() override;

    // The window shown and active (its keys work only then), its frames held
    // for frame() alone.
    OpenWindow open();

    // The next frame: the clock passes the deadline and the timer ticks.
    void frame(StoryWindow &form);
    // A click and frames enough for the brick animation to run out: the next
    // click is taken, whichever step this was.
    void step(StoryWindow &form);
    // Steps on until the story is at `target` (if it is not there already).
    void stepTo(OpenWindow &form, int target);

    TestProgramFolder folder;
    render::FrameClock::time_point now = render::FrameClock::time_point{} + std::chrono::hours(1000);
};
