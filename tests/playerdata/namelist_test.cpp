// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/namelist.h"

#include <gtest/gtest.h>

#include <string>

using namespace playerdata;

namespace {

// The number in each line is also the index of the entry it should fill: a count of 2 gives "name
// 0" and "name 1", each ended by CR LF.
std::string numberedLines(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += "name " + std::to_string(i) + "\r\n";
    return bytes;
}

// Every entry starts as "old", so one the reader leaves alone does not pass for an emptied one.
NameList scribbledNames()
{
    NameList names;
    names.fill("old");
    return names;
}

TEST(NameList, TenLinesFillTheFirstTenEntriesAndEmptyTheRest)
{
    NameList names = scribbledNames();
    readNameList(numberedLines(10), names);
    for (std::size_t i = 0; i < kNameCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], i < 10 ? "name " + std::to_string(i) : "");
    }
}

TEST(NameList, ThreeHundredLinesFillAllEntriesAndTheRestIsNeverRead)
{
    NameList names;
    readNameList(numberedLines(300), names);
    EXPECT_EQ(names.front(), "name 0");
    // The 226 entries take "name 0" to "name 225"; "name 226" to "name 299" have no entry and must
    // not displace the last one.
    EXPECT_EQ(names.back(), "name 225");
}

TEST(NameList, EachEntryIsItsWholeLineAsBytes)
{
    NameList names;
    // An empty line keeps its place; blanks, an LF alone and Shift-JIS bytes
    // with a trail byte 5C stay as they are.
    readNameList("\x8d\xb2\x93\xa1\r\n\r\n  two  \r\nthree\nstill three\r\n\x83\x5c\x83\x8b\r\n", names);
    EXPECT_EQ(names[0], "\x8d\xb2\x93\xa1");
    EXPECT_EQ(names[1], "");
    EXPECT_EQ(names[2], "  two  ");
    EXPECT_EQ(names[3], "three\nstill three");
    EXPECT_EQ(names[4], "\x83\x5c\x83\x8b");
    EXPECT_EQ(names[5], "");
}

TEST(NameList, ALastLineWithoutLineEndAndTheEndMarkCount)
{
    NameList names = scribbledNames();
    // A CR alone ends "first", and the byte 1A ends the data, so "third" counts and "fourth" is
    // dropped. The literal is split because the f would otherwise be taken as a further
    // hexadecimal digit of the escape.
    readNameList("first\rsecond\r\nthird\x1A"
                 "fourth\r\n",
                 names);
    EXPECT_EQ(names[0], "first");
    EXPECT_EQ(names[1], "second");
    EXPECT_EQ(names[2], "third");
    EXPECT_EQ(names[3], "");
}

}  // namespace
