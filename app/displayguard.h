// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Watches the start of the window system. Without a display to reach, Qt ends
// the program with an abort and the advice to reinstall it, which does not
// fit: while a guard is active, that failure is instead told in one line on
// standard error, and the program ends with exit code 1. Qt's own messages of
// a start that succeeds are passed on unchanged when the guard ends.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

    // The window system has started: Qt's messages go their usual way again.
    void end();

    // The line for a start that found no display, naming the displays that
    // the environment offered (each null or empty when not set).
    static std::string noDisplayLine(const char *platform, const char *x11Display, const char *waylandDisplay);

private:
    bool m_active = true;
};
