// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/textreader.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "playerdata/inouterror.h"

namespace playerdata {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfData = '\x1A';  // the old end-of-file mark
constexpr unsigned char kLastBlank = 0x20;  // blank and every control byte separate numbers
constexpr std::uint64_t kMaxPositive = 2147483647;
constexpr std::uint64_t kMaxNegative = 2147483648;  // the writer's form of the smallest value must read back
constexpr std::uint64_t kMaxHex = 0xFFFFFFFF;  // any 32-bit pattern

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

}  // namespace

bool TextReader::fill()
{
    while (m_pos == m_piece.size()) {
        if (m_ended)
            return false;
        m_piece = m_file.read();
        m_pos = 0;
        if (m_piece.empty()) {
            m_ended = true;
            return false;
        }
        if (const std::size_t mark = m_piece.find(kEndOfData); mark != std::string_view::npos) {
            m_markMet = true;
            m_afterMark = mark + 1 < m_piece.size();
            m_piece = m_piece.substr(0, mark);
            m_ended = true;
        }
    }
    return true;
}

bool TextReader::leftUnread()
{
    if (fill())
        return true;
    // An end mark as the file's last byte is the old editors' habit, not data.
    return m_markMet && (m_afterMark || !m_file.read().empty());
}

std::string TextReader::readText()
{
    std::string text;
    while (fill()) {
        const std::size_t lineEnd = m_piece.find(m_lineEnd, m_pos);
        const std::size_t end = std::min(lineEnd, m_piece.size());
        text.append(m_piece.substr(m_pos, end - m_pos));
        m_pos = end;
        if (lineEnd != std::string_view::npos)
            break;
    }
    return text;
}

std::int32_t TextReader::readNumber()
{
    while (fill() && isBlank(m_piece[m_pos])) {
        if (m_piece[m_pos] == m_lineEnd)
            ++m_line;
        ++m_pos;
    }
    if (!fill())
        return 0;
    const std::size_t line = m_line;
    std::string text;
    while (text.size() < kMaxNumberText && fill() && !isBlank(m_piece[m_pos]))
        text += m_piece[m_pos++];
    const auto value = parseNumber(text);
    if (!value)
        throw InOutError(InOutError::kInvalidNumber,
                         "line " + std::to_string(line) + ": \"" + text + "\" is no number");
    return *value;
}

void TextReader::skipLine()
{
    while (fill()) {
        const std::size_t lineEnd = m_piece.find(m_lineEnd, m_pos);
        if (lineEnd == std::string_view::npos) {
            m_pos = m_piece.size();
            continue;
        }
        m_pos = lineEnd + 1;
        ++m_line;
        if (m_lineEnd == kCR && fill() && m_piece[m_pos] == kLF)
            ++m_pos;
        return;
    }
}

}  // namespace playerdata
