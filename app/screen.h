// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Moves a top-level window to the middle of its screen by its outer size
// (frame and title bar included); never past the screen's top-left corner.
void centreOnScreen(QWidget &window);
