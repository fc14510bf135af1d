// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "textreader.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "einouterror.h"

namespace playerdata {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfData = '\x1A';         // the old end-of-file mark
constexpr unsigned char kLastBlank = 0x20;  // blank and every control byte separate numbers
constexpr std::uint64_t kMaxPositive = 2147483647;
constexpr std::uint64_t kMaxNegative = 2147483648;  // the writer's form of the smallest value must read back
constexpr std::uint64_t kMaxHex = 0xFFFFFFFF;      // any 32-bit pattern

bool isBlank(char c) { return static_cast<unsigned char>(c) <= kLastBlank; }

int digitValue(char c, int base)
{
    int value = base;  // not a digit of any base
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// The digits' value, or nothing when a byte is no digit, there are none, or
// the value passes limit (checked at every digit, so no digit count overflows).
std::optional<std::uint64_t> digitsValue(std::string_view digits, int base, std::uint64_t limit)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = digitValue(c, base);
        if (d < 0)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> parseNumber(std::string_view text)
{
    if (text.starts_with('$')) {
        const auto value = digitsValue(text.substr(1), 16, kMaxHex);
        if (!value)
            return std::nullopt;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const auto value = digitsValue(text, 10, negative ? kMaxNegative : kMaxPositive);
    if (!value)
        return std::nullopt;
    // Negated as a 32-bit pattern: 2147483648 has no positive int32 to negate.
    const auto magnitude = static_cast<std::uint32_t>(*value);
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

} // namespace

TextReader::TextReader(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find(kEndOfData))) {}

std::string TextReader::readText()
{
    const std::size_t end = std::min(bytes_.find(kCR, pos_), bytes_.size());
    std::string text(bytes_.substr(pos_, end - pos_));
    pos_ = end;
    return text;
}

std::int32_t TextReader::readNumber()
{
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_]))
        ++pos_;
    if (atEnd())
        return 0;
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && !isBlank(bytes_[pos_]) && pos_ - start < kMaxNumberText)
        ++pos_;
    const std::string_view text = bytes_.substr(start, pos_ - start);
    const auto value = parseNumber(text);
    if (!value) {
        const auto line = std::count(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start), kCR) + 1;
        throw EInOutError(EInOutError::kInvalidNumber,
                          "line " + std::to_string(line) + ": \"" + std::string(text) + "\" is no number");
    }
    return *value;
}

void TextReader::skipLine()
{
    const std::size_t cr = bytes_.find(kCR, pos_);
    if (cr == std::string_view::npos) {
        pos_ = bytes_.size();
        return;
    }
    pos_ = cr + 1;
    if (pos_ < bytes_.size() && bytes_[pos_] == kLF)
        ++pos_;
}

} // namespace playerdata
