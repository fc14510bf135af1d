// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace render {

// The story window is drawn at a whole-number zoom: every picture pixel
// becomes zoom x zoom screen pixels, so the drawing stays as sharp as at 1x.
constexpr int kSmallestZoom = 1;

// The asked change of the zoom: one step up, one step down, or back to 1x.
enum class ZoomStep {
    In,
    Out,
    Reset
};

// The largest whole zoom at which `content`, plus a fixed `extra` that does not
// grow with it (a window's frame and title bar), fits into `area`; at least 1,
// also when not even 1x fits.
int largestZoom(QSize content, QSize area, QSize extra = {});

// A wanted zoom (stored, or asked for) brought into 1 .. largest.
int fitZoom(int wanted, int largest);

// The zoom after a step, within 1 .. largest.
int steppedZoom(int zoom, ZoomStep step, int largest);

// Where content at a whole zoom lies on a screen: as large as fits, centred.
struct Placement {
    int zoom = kSmallestZoom;
    QPoint origin;  // the top-left corner of the zoomed content
};
Placement centredOn(QSize content, QSize screen);

// A window resized to `size` around the centre of `frame`, then moved as
// little as needed to lie inside `area` (its top-left corner never leaves it,
// should the window be larger than the area): its new top-left corner.
QPoint keptInside(const QRect &frame, QSize size, const QRect &area);

// A rectangle of the window's design at a zoom.
constexpr QRect zoomed(const QRect &design, int zoom)
{
    return {design.x() * zoom, design.y() * zoom, design.width() * zoom, design.height() * zoom};
}

}  // namespace render
