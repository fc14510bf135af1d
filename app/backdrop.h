// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

// What lies over the scene (the caption history, the list of keys) is drawn
// on the caption's own colour, let through enough for the picture to show
// dimmed beneath it, and not so much that its lines stop reading: at 85 %
// the picture's darkest and lightest parts differ by 15 % at most behind the
// text, which keeps the caption's grey apart from both.
inline QColor backdropOf(QColor caption)
{
    caption.setAlpha(217);
    return caption;
}
