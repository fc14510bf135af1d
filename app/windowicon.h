// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// The program's icon for its windows, in two steps so that drawing it costs
// the first picture nothing: as the first window maps, the two sizes a
// window manager shows first (16 and 32 pixels: the title bar and the task
// bar); the larger ones (appIcon(): 48, 64 and 128, for a task switcher or a
// dock) once that window's first frame is on screen. Every window without an
// icon of its own, the boxes too, shows the application's icon, and the window
// system is told of the change at once.
namespace windowicon {

// The sizes a window maps with.
inline constexpr int kFirstSizes[] = {16, 32};

// Sets the application's icon to the first sizes and the whole icon after the
// first frame of the first window that is shown.
void setUp(QApplication &app);

}  // namespace windowicon
