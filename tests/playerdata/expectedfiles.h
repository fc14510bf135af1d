// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "playerdata/inouterror.h"
#include "tests/support/filebytes.h"

// What the files must hold, spelt out line by line by hand rather than taken
// from the program's line table, so that a slip in the table shows.

// The 5145 lines of my.dat after a game reset of an empty record (empty name,
// extraValue, clear counters and ending data 0); line 1 is element 0.
std::vector<std::string> resetFileLines();

// Runs f and returns the InOutError it threw, if any.
template <class F>
std::optional<playerdata::InOutError> ioErrorOf(F &&f)
{
    try {
        f();
    } catch (const playerdata::InOutError &e) {
        return e;
    }
    return std::nullopt;
}
