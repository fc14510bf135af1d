// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

class QWindow;

// Start-up by phase, for whoever wants to see where its milliseconds go: with
// MOKEMOKE_STARTUP_TRACE set (to anything but 0), each phase's end is written
// to standard error as "startup: <ms since exec> <phase>", and nothing
// otherwise. The time since exec comes from the starter when it sets the
// variable to the moment it started the program (bash: MOKEMOKE_STARTUP_TRACE=
// $EPOCHREALTIME), otherwise from the system's record of the start (on Linux,
// in the kernel's clock ticks of 10 ms); every later line from a fine clock.
namespace startuptrace {

// Writes the line for a phase that has just ended.
void mark(const char *phase);

// Marks the window's first expose, the end of its first paint and the first
// event-loop turn after it: the first picture's way onto the screen.
void watchFirstFrame(QWindow *window);

}  // namespace startuptrace
