// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "einouterror.h"

// What the files must hold, spelt out line by line by hand rather than taken
// from the program's line table, so that a slip in the table shows.

// The 5145 lines of my.dat after a game reset of an empty record (empty name,
// ExtraValue, clear counters and ending data 0); line 1 is element 0.
std::vector<std::string> resetFileLines();

// The lines joined, each ending in CR LF.
std::string crlfFile(const std::vector<std::string> &lines);

// Where two CR LF files first differ, as "line N: got "...", want "..."";
// empty when they are equal. Keeps a failure's report short.
std::string firstDifference(const std::string &actual, const std::string &expected);

// Runs f and returns the EInOutError it threw, if any.
template <class F>
std::optional<playerdata::EInOutError> ioErrorOf(F &&f)
{
    try {
        f();
    } catch (const playerdata::EInOutError &e) {
        return e;
    }
    return std::nullopt;
}
