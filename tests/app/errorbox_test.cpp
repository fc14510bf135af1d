// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/errorbox.h"
#include "tests/app/modalbox.h"

// A handler that keeps failing (a frame at every tick) opens one box: not a
// second while the first is open, and not again for the same failure.
TEST(ErrorBox, BoxesNeverStackAndARepeatedFailureIsShownOnce)
{
    const auto fail = [](const char *why) { return [why] { throw std::runtime_error(why); }; };
    errorbox::Guard frames;
    int failedWhileOpen = 0;
    ModalBoxWatcher boxes(ModalBoxWatcher::closeWindow());
    boxes.whileOpen = [&](QMessageBox &) {
        // As the frame timer would, from the box's own event loop.
        if (!errorbox::guard(fail("another failure")))
            ++failedWhileOpen;
    };
    EXPECT_FALSE(frames.run(fail("a frame failed")));
    EXPECT_FALSE(frames.run(fail("a frame failed")));
    EXPECT_FALSE(frames.run(fail("a frame failed")));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("a frame failed."));
    EXPECT_EQ(failedWhileOpen, 1);
    // A new failure is shown.
    EXPECT_FALSE(frames.run(fail("the next failure")));
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].text, QStringLiteral("the next failure."));
    EXPECT_TRUE(frames.run([] {}));
    // Another window's guard shows its own failures.
    errorbox::Guard another;
    EXPECT_FALSE(another.run(fail("a frame failed")));
    EXPECT_EQ(boxes.seen.size(), 3u);
}
