// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/lineendprobe.h"

#include <algorithm>
#include <utility>

namespace playerdata {

namespace {
constexpr char kEndOfData = '\x1A';  // as TextReader: nothing after it is data
}  // namespace

LineEndProbe::LineEndProbe(InputFile &file, std::size_t lines)
    : m_file(file)
{
    std::size_t lineFeeds = 0;
    std::size_t looked = 0;
    for (std::string_view piece = m_file.read(); !piece.empty(); piece = m_file.read()) {
        if (m_pending.empty()) {
            m_pending = piece;
        } else {
            m_ahead.append(piece);
            m_pending = m_ahead;
        }
        // The data ends at the end mark; what lies after it says nothing.
        const std::string_view data = piece.substr(0, std::min(piece.find(kEndOfData), piece.size()));
        bool decided = data.size() < piece.size();
        for (const char c : data) {
            if (c == '\r')
                return;  // the old rule
            if (c == '\n' && ++lineFeeds == lines) {
                decided = true;  // what follows the lines is never read
                break;
            }
        }
        looked += data.size();
        if (decided)
            break;
        if (looked >= kMostLookedAt)
            return;  // one endless line that no LF ends: the old rule
        // The file's next piece takes the place of this one: keep it.
        if (m_ahead.empty()) {
            m_ahead.assign(m_pending);
            m_pending = m_ahead;
        }
    }
    if (lineFeeds > 0)
        m_lineEnd = LineEnd::LineFeed;
}

std::string_view LineEndProbe::read()
{
    if (!m_pending.empty())
        return std::exchange(m_pending, {});
    return m_file.read();
}

}  // namespace playerdata
