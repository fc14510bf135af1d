// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// The longest file name (one part of a path) the program makes: 255 bytes on
// the usual POSIX file systems, 255 UTF-16 units on Windows.
inline constexpr std::size_t kMostNameUnits = 255;

// `count` random lower-case hexadecimal digits: with 16 of them, a name that
// no other writer (another copy of the program among them) picks.
std::string randomHexDigits(std::size_t count);

// A name beside `target`: the target's name, then `suffix`. A target whose
// name leaves no room for the suffix gives up the end of its name (never in
// the middle of a character), so that any target whose name fits has a
// sibling name that fits too. The same target and suffix always give the
// same name.
std::filesystem::path siblingWithSuffix(const std::filesystem::path &target, std::string_view suffix);

// A name beside `target` for a file or folder in the making: the target's
// name (shortened as by siblingWithSuffix), `marker`, 16 random hexadecimal
// digits and `end`.
std::filesystem::path uniqueSibling(const std::filesystem::path &target, std::string_view marker,
                                    std::string_view end = {});

}  // namespace files
