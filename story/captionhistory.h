// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace story {

// Every caption line shown so far, oldest first, and the look back over them:
// whether it is open and which line it has scrolled to. The window shows it;
// nothing here knows of widgets.
class CaptionHistory {
public:
    // A caption that was shown. An empty caption (the strip cleared) adds
    // nothing: there is nothing to read again.
    void add(std::string_view line);

    const std::vector<std::string> &lines() const { return m_lines; }
    // How many of the lines, from the oldest, the history lists: all but the
    // newest while the caption strip still shows it, so that no line is on
    // screen twice; all once the strip was cleared.
    std::size_t listed() const { return m_lines.size() - (m_newestInStrip ? 1 : 0); }
    bool isOpen() const { return m_open; }
    // The line scrolled to, shown at the bottom of the view: the newest listed
    // when the history opens.
    std::size_t current() const { return m_current; }

    // Opens scrolled to the newest listed line. With no line to list (none
    // yet, or only the one in the strip) there is nothing to look back at and
    // it stays closed. Returns whether it is open.
    bool open();
    void close() { m_open = false; }

    // Scrolls by lines: negative goes back to older lines and stops at the
    // oldest; positive goes to newer ones, and going past the newest listed
    // closes.
    void scroll(int lines);

private:
    std::vector<std::string> m_lines;
    bool m_newestInStrip = false;
    bool m_open = false;
    std::size_t m_current = 0;
};

}  // namespace story
