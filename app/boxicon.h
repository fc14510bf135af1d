// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QPixmap>

namespace boxicon {

// The box's icon of this kind, at the size the box shows the style's icon
// and in the screen's own pixels: the desktop icon theme's where it has an
// image of that many pixels, else the program's own sign drawn for them. A
// scaled desktop gets an image of its own resolution, never a smaller one
// enlarged. Null for a kind without an icon.
QPixmap pixmap(QMessageBox::Icon kind, const QWidget &box);

// The same for a screen of the given device pixel ratio.
QPixmap pixmap(QMessageBox::Icon kind, const QWidget &box, qreal ratio);

// Gives the box that icon. (QMessageBox draws its standard icons at 1x until
// it has a window of its own, so on a scaled desktop they come out blurred.)
void set(QMessageBox &box, QMessageBox::Icon kind);

}  // namespace boxicon
