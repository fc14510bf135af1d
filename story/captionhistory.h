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
    bool isOpen() const { return m_open; }
    // The line scrolled to, shown at the bottom of the view: the newest when
    // the history opens.
    std::size_t current() const { return m_current; }

    // Opens scrolled to the newest line. With no line yet there is nothing to
    // show and it stays closed. Returns whether it is open.
    bool open();
    void close() { m_open = false; }

    // Scrolls by lines: negative goes back to older lines and stops at the
    // oldest; positive goes to newer ones, and going past the newest closes.
    void scroll(int lines);

private:
    std::vector<std::string> m_lines;
    bool m_open = false;
    std::size_t m_current = 0;
};

}  // namespace story
