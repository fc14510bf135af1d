// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/inputfile.h"

namespace playerdata {

using files::BytesInput;
using files::InputFile;

// How a data file's lines end. The earlier game wrote CR LF, and its reader
// ended a line at a CR (and took one LF after it); a file whose CR LF a tool
// turned into LF has no CR at all, and its lines end at each LF.
enum class LineEnd {
    CarriageReturn,  // CR or CR LF; an LF alone is no line end
    LineFeed,  // LF; only for a file without a CR
};

// Reads values one per line from the bytes of a data file, with the rules the
// earlier game's files were written for:
// - A line ends in CR or CR LF; an LF alone is no line end (with
//   LineEnd::LineFeed, an LF ends a line).
// - Byte 1A hex ends the data: nothing at or after it is read.
// - Past the end of the data a text is empty and a number 0, without error.
//
// The reader takes the file's bytes only as far as the values asked for need
// them, and holds only those values: what lies after them is never read, and
// lines it passes over are not kept.
class TextReader {
public:
    // The longest number text; longer runs are cut here and the rest of the
    // run goes with the rest of the line.
    static constexpr std::size_t kMaxNumberText = 32;

    explicit TextReader(InputFile &file, LineEnd lineEnd = LineEnd::CarriageReturn)
        : m_file(file)
        , m_lineEnd(lineEnd == LineEnd::LineFeed ? '\n' : '\r')
    {
    }

    // Every byte from here up to, not including, the next line end (CR, or
    // LF for a file of LF line ends) or the end.
    std::string readText();

    // Skips bytes at or below 20 hex (blank lines included), then takes the
    // run of bytes above 20 hex that follows, at most its first 32, as the
    // number's text: "+"/"-" and decimal digits within -2147483648..2147483647,
    // or "$" and hexadecimal digits up to FFFFFFFF taken as the 32-bit pattern.
    // The end of the data during the skip gives 0. Anything else throws
    // InOutError 106 naming the line and the text; the reader's position
    // then is unspecified.
    std::int32_t readNumber();

    // Passes everything up to and including the next CR, and one LF directly
    // after it (for a file of LF line ends, up to and including the next LF).
    // At the end of the data nothing is skipped.
    void skipLine();

    // Whether the file holds bytes that were not taken: data after the
    // current position, or anything after an end mark. May read one more
    // piece of the file to tell.
    bool leftUnread();

private:
    // Makes m_pos point at a byte not yet taken, reading on as needed; false
    // at the end of the data.
    bool fill();

    InputFile &m_file;
    char m_lineEnd;  // the byte that ends a line: CR, or LF in a file of LF line ends
    std::string_view m_piece;  // the part of the file read last, cut at the end mark
    std::size_t m_pos = 0;  // the next byte of m_piece to take
    bool m_ended = false;  // no more is read: the file or its end mark was met
    bool m_markMet = false;  // the end mark was met
    bool m_afterMark = false;  // and bytes followed it in the same piece
    std::size_t m_line = 1;  // the line of m_pos: every line end passed ends one
};

}  // namespace playerdata
