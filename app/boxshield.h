// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// The program's boxes (the reset question, the error and notice boxes) are
// shown as dialogs over the story window, not as modal windows: a modal box
// would make Qt drop the window manager's close of the window behind it
// before the window could hear of it, and a close asked while the question is
// open is to be done after its answer. What modality gave the reader stays:
// while a box is open, the newest of them is the only window that takes
// input. Presses, wheels and keys (and the shortcuts they would trigger) meant
// for any other window of the program are dropped, so nothing behind the box
// moves the story on, zooms, or opens a list; a press on the window behind
// raises and activates the box again, as a modal box's owner does. Nothing
// looks different: the window behind is not disabled. Window thread only.
namespace boxshield {

// Shows `box`, a top-level dialog (a QDialog without parent), over the program's window shown now (if
// any), and shields the program's other windows from input until it is
// hidden or gone.
void show(QWidget &box);

// The box that takes input now: the newest one open, or null.
QWidget *openBox();

}  // namespace boxshield
