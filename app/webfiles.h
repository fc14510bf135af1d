// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace session {
class StorySession;
}

// In a browser page the player data lives in the browser's storage, out of
// the reader's reach: these bring a my.dat in (the earlier game's) and take
// my.dat and 成績.txt out, through the browser's own file choosers.
namespace webfiles {

// Asks for a my.dat. One that reads is written in place of the page's and
// played with from now on; one that does not gets the error box a bad my.dat
// gets at the start, and nothing changes.
void bringPlayerFile(session::StorySession &session, QWidget *parent);

// Hands my.dat and 成績.txt (once a reset has written it) to the browser as
// downloads.
void takePlayerFiles(const session::StorySession &session, QWidget *parent);

}  // namespace webfiles
