// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/playerdata/expectedfiles.h"

#include <initializer_list>
#include <cstddef>

// Starts from 5145 lines of "0" and replaces just those that a reset leaves with something else.
std::vector<std::string> resetFileLines()
{
    std::vector<std::string> lines(5145, "0");
    // Takes line numbers from 1, so line(5145) is the last element; at() throws on a number out of
    // range.
    auto line = [&lines](std::size_t number) -> std::string & { return lines.at(number - 1); };
    line(1) = "";
    line(2) = "500";
    line(8) = line(9) = "10";
    line(10) = line(5145) = "100";
    line(12) = "50";
    line(13) = "1";
    for (std::size_t n = 16; n <= 25; ++n)
        line(n) = "3";
    line(316) = "6";
    line(317) = line(318) = "3";
    line(325) = "4";
    for (std::size_t n : std::initializer_list<std::size_t>{1016, 1017, 1018, 1019, 1022, 1036, 1037})
        line(n) = "1";
    line(4442) = "60";
    // Blanks every seventh line, from 4444 to 4444 + 7 * 99 = 5137.
    for (std::size_t k = 0; k < 100; ++k)
        line(4444 + 7 * k) = "";
    return lines;
}
