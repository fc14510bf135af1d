// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "files/pathtext.h"

TEST(PathText, NamesComeOutAsUtf8WhateverTheirScript)
{
    const std::u8string japanese = u8"もけもけねふ/dat/成績.txt";
    EXPECT_EQ(files::utf8Text(std::filesystem::path(japanese)), std::string(japanese.begin(), japanese.end()));
#ifndef _WIN32
    // A name that is not UTF-8 (a folder unpacked with its Shift-JIS bytes)
    // keeps its bytes: nothing is lost, and nothing throws.
    const std::string shiftJis = "\x82\xe0\x82\xaf/my.dat";
    EXPECT_EQ(files::utf8Text(std::filesystem::path(shiftJis)), shiftJis);
#endif
}
