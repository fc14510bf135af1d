// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "uniquename.h"

#include <cstdint>
#include <random>

namespace folders {

namespace {
constexpr std::size_t kSiblingDigits = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";
}  // namespace

std::string randomHexDigits(std::size_t count)
{
    // Seeded once per thread from the system's entropy: two copies of the
    // program started at the same moment still pick different names.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string digits(count, '0');
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 16 == 0 && i > 0)
            bits = random();
        digits[i] = kHexDigits[bits & 0xF];
        bits >>= 4;
    }
    return digits;
}

std::filesystem::path uniqueSibling(const std::filesystem::path &target, std::string_view marker, std::string_view end)
{
    std::filesystem::path name = target;
    name += std::string(marker) + randomHexDigits(kSiblingDigits) + std::string(end);
    return name;
}

}  // namespace folders
