// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/captionhistory.h"

namespace {

using Lines = std::vector<std::string>;

// Feeds the captions in the order given, so the last one is the newest.
story::CaptionHistory withLines(const Lines &lines)
{
    story::CaptionHistory history;
    for (const std::string &line : lines)
        history.add(line);
    return history;
}

TEST(CaptionHistory, KeepsEveryShownLineOldestFirstButNoEmptyCaption)
{
    const story::CaptionHistory history = withLines({"！", "ぼくはもけもけ。", "", "・・・", "・・・"});
    // A line shown twice was read twice: both are kept.
    EXPECT_EQ(history.lines(), (Lines{"！", "ぼくはもけもけ。", "・・・", "・・・"}));
    EXPECT_FALSE(history.isOpen());
}

TEST(CaptionHistory, ListsTheLinesAboveTheStrips)
{
    struct Case {
        const char *name;
        Lines shown;  // captions in the order the strip showed them ("" clears it)
        std::size_t listed;
    };
    // A line still in the strip is not listed: of "a", "b", "c" two are. An empty caption takes
    // the line out of the strip without being kept, so "a", "b", "" lists two as well, and
    // clearing twice changes nothing more.
    const Case cases[] = {
        {"nothing yet", {}, 0},
        {"one line, in the strip", {"a"}, 0},
        {"three lines, the newest in the strip", {"a", "b", "c"}, 2},
        {"the strip cleared: its last line is listed", {"a", "b", ""}, 2},
        {"a line after the strip was cleared", {"a", "", "b"}, 1},
        {"cleared twice", {"a", "", ""}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        story::CaptionHistory history = withLines(c.shown);
        EXPECT_EQ(history.listed(), c.listed);
        // Nothing to look back at: it stays closed.
        EXPECT_EQ(history.open(), c.listed > 0);
        EXPECT_EQ(history.isOpen(), c.listed > 0);
        // `current` counts from zero at the oldest line. With nothing listed, the subtraction
        // would wrap around.
        if (c.listed > 0) {
            EXPECT_EQ(history.current(), c.listed - 1);
        }
    }
}

TEST(CaptionHistory, OpensAtTheNewestListedLine)
{
    story::CaptionHistory history = withLines({"a", "b", "c"});
    EXPECT_TRUE(history.open());
    EXPECT_EQ(history.current(), 1u);
    // Lines shown while it is open are kept and do not move the view.
    history.add("d");
    // "d" pushes "c" out of the strip and into the list, but the view stays on "b".
    EXPECT_EQ(history.current(), 1u);
    history.close();
    EXPECT_FALSE(history.isOpen());
    history.open();
    // Opening again starts from the newest line anew, now "c", and not from where the view was.
    EXPECT_EQ(history.current(), 2u);
}

TEST(CaptionHistory, ScrollsWithinItsLinesAndClosesPastTheNewest)
{
    struct Case {
        const char *name;
        std::vector<int> scrolls;
        bool open;
        std::size_t current;
    };
    // Negative scrolls go towards older lines, and the view starts at 4, on "e". For {-3, 10} it
    // goes to 1 and then stops at 4, still open: only a forward scroll that begins at the newest
    // line closes the history.
    const Case cases[] = {
        {"one line back", {-1}, true, 3},
        {"a page back stops at the oldest", {-10}, true, 0},
        {"back and forth", {-3, 2}, true, 3},
        {"a page forward stops at the newest", {-3, 10}, true, 4},
        {"forward at the newest closes", {1}, false, 4},
        {"forward to the newest, then once more closes", {-2, 2, 1}, false, 4},
        {"nothing", {0}, true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // "f" is in the strip: "a" to "e" are listed.
        story::CaptionHistory history = withLines({"a", "b", "c", "d", "e", "f"});
        history.open();
        for (const int lines : c.scrolls)
            history.scroll(lines);
        EXPECT_EQ(history.isOpen(), c.open);
        if (c.open) {
            EXPECT_EQ(history.current(), c.current);
        }
    }
}

TEST(CaptionHistory, ScrollingAClosedHistoryDoesNothing)
{
    story::CaptionHistory history = withLines({"a", "b", "c"});
    // Neither direction may open a closed history or shift where it opens next: it still starts at
    // "b".
    history.scroll(-1);
    history.scroll(1);
    EXPECT_FALSE(history.isOpen());
    history.open();
    EXPECT_EQ(history.current(), 1u);
}

}  // namespace
