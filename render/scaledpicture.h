// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace render {

// The picture enlarged to `factor` device pixels per picture pixel (the
// window's zoom times the screen's device pixel ratio), to be copied to the
// screen one to one. A whole factor repeats every pixel into an exact
// factor x factor block. A fractional one (a desktop scaled by 1.25, 1.5,
// 1.75) cannot give every pixel the same whole number of device pixels:
// nearest-neighbour alone would make them one and two pixels wide by turns.
// The picture is instead enlarged by the next whole factor above and then
// reduced smoothly to the size asked, so every pixel covers the same area and
// only the device pixels on its edges are blended. A factor of 1 or less, or a
// null picture, gives the picture as it is.
QImage scaledPicture(const QImage &picture, qreal factor);

// Every pixel repeated into a zoom x zoom block, in a 32-bit format.
QImage enlargedByBlocks(const QImage &picture, int zoom);

}  // namespace render
