// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>

#include <QByteArray>

// The program's icon, for the window and its boxes.
QIcon appIcon();

// One size of the icon: at 16 pixels (and less) a 16 × 16 sprite drawn pixel
// by pixel, so that the task bar's icon stays crisp; above it mokemoke drawn
// for the size, in the look of the story's pictures.
QImage appIconImage(int size);

// The same drawing as a scalable SVG image.
QByteArray appIconSvg();
