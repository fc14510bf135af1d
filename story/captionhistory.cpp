// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "story/captionhistory.h"

namespace story {

void CaptionHistory::add(std::string_view line)
{
    if (line.empty()) {
        m_newestInStrip = false;
        return;
    }
    m_lines.emplace_back(line);
    m_newestInStrip = true;
}

bool CaptionHistory::open()
{
    if (listed() == 0)
        return false;
    m_open = true;
    m_current = listed() - 1;
    return true;
}

void CaptionHistory::scroll(int lines)
{
    if (!m_open || lines == 0)
        return;
    const std::size_t newest = listed() - 1;
    if (lines < 0) {
        const auto back = static_cast<std::size_t>(-static_cast<long long>(lines));
        m_current = back >= m_current ? 0 : m_current - back;
        return;
    }
    // Down at the newest line already: the reader is done looking back.
    if (m_current == newest) {
        close();
        return;
    }
    const auto ahead = static_cast<std::size_t>(lines);
    m_current = ahead >= newest - m_current ? newest : m_current + ahead;
}

}  // namespace story
