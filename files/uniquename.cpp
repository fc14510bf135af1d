// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/uniquename.h"

#include <cstdint>
#include <random>

namespace files {

namespace {
constexpr std::size_t kSiblingDigits = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

using Native = std::filesystem::path::string_type;

// Whether unit continues a character begun before it: a UTF-8 continuation
// byte, or the second half of a UTF-16 surrogate pair.
bool continuesCharacter(Native::value_type unit)
{
#ifdef _WIN32
    return unit >= 0xDC00 && unit <= 0xDFFF;
#else
    return (static_cast<unsigned char>(unit) & 0xC0u) == 0x80u;
#endif
}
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

std::filesystem::path siblingWithSuffix(const std::filesystem::path &target, std::string_view suffix)
{
    const Native added = std::filesystem::path(suffix).native();
    Native name = target.filename().native();
    const std::size_t room = added.size() < kMostNameUnits ? kMostNameUnits - added.size() : 0;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && continuesCharacter(name[cut]))
            --cut;
        name.resize(cut);
    }
    return target.parent_path() / std::filesystem::path(name + added);
}

std::filesystem::path uniqueSibling(const std::filesystem::path &target, std::string_view marker, std::string_view end)
{
    return siblingWithSuffix(target, std::string(marker) + randomHexDigits(kSiblingDigits) + std::string(end));
}

}  // namespace files
