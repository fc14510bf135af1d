// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace folders {

// `count` random lower-case hexadecimal digits: with 16 of them, a name that
// no other writer (another copy of the program among them) picks.
std::string randomHexDigits(std::size_t count);

// A name beside `target` for a file or folder in the making: the target's
// name, `marker`, 16 random hexadecimal digits and `end`.
std::filesystem::path uniqueSibling(const std::filesystem::path &target, std::string_view marker,
                                    std::string_view end = {});

}  // namespace folders
