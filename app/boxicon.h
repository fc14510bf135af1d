// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QPixmap>

namespace boxicon {

// The box's icon of this kind, from the style's standard icon, at the size
// the box shows it and in the screen's own pixels: a scaled desktop gets an
// image of its own resolution, not the 1x one enlarged.
QPixmap pixmap(QMessageBox::Icon kind, const QWidget &box);

// Gives the box that icon. (QMessageBox draws its standard icons at 1x until
// it has a window of its own, so on a scaled desktop they come out blurred.)
void set(QMessageBox &box, QMessageBox::Icon kind);

}  // namespace boxicon
