// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include "offthread/job.h"

// The window's font looked up ahead, on a thread of its own, while the window
// is being built: the first lookup of a font reads the system's font
// configuration and the toolkit's font database, milliseconds that the
// window's first paint would otherwise spend before its caption. Both are
// shared by every thread; what the window's thread then does itself is only
// to open the font it was told of.
namespace fontsahead {

// Starts the lookup; needs the application object. Nothing waits for the
// job but the end of the program (its result says only that it ran).
[[nodiscard]] offthread::Job<bool> lookUpTheWindowsFont();

}  // namespace fontsahead
