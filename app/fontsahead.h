// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

// The first frame's letters ahead of the window: for the thread that waits
// anyway (while the sound output opens on its own), so that the window's
// first paint finds its font looked up and its letters drawn.
namespace fontsahead {

// Draws the caption the story opens with, in the window's font, once off
// screen on this thread (the toolkit keeps fonts and their letters for each
// thread: this must be the window's).
void drawFirstCaption();

}  // namespace fontsahead
