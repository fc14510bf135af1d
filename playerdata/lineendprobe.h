// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/inputfile.h"
#include "playerdata/textreader.h"

namespace playerdata {

// Finds how a data file's lines end before its first value is read, then
// hands the file on from its first byte, as if nothing had been read.
//
// The earlier game wrote CR LF. A file that holds no CR at all among its
// first `lines` lines, but LFs, is one whose CR LF a tool (a mail program, an
// archive, a version-control checkout) turned into LF: its lines end at each
// LF. A file with any CR there keeps the old rule, whatever else it holds, so
// a file the game wrote (and a CR-only or a mixed one) reads as it always has.
class LineEndProbe final : public InputFile {
public:
    // Bytes looked at, at most, before the old rule is kept: far more than
    // the lines of any real data file (a reset my.dat is 15 KB), and a bound
    // on what a garbage file of one endless line costs in memory.
    static constexpr std::size_t kMostLookedAt = 1024 * 1024;

    // Reads ahead in file until its first CR, its `lines`-th LF, the end mark
    // (1A hex), its end, or kMostLookedAt bytes. Failures throw as file's read does.
    LineEndProbe(InputFile &file, std::size_t lines);

    LineEnd lineEnd() const { return m_lineEnd; }

    // The bytes read ahead first, then the rest of the file.
    std::string_view read() override;

private:
    InputFile &m_file;
    // What was read ahead: a view of the file's own piece while only one was
    // needed (the usual case: the first line's CR is in it), else m_ahead.
    std::string_view m_pending;
    std::string m_ahead;
    LineEnd m_lineEnd = LineEnd::CarriageReturn;
};

}  // namespace playerdata
