// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "render/zoom.h"

#include <algorithm>

namespace render {

int largestZoom(QSize content, QSize area, QSize extra)
{
    if (content.width() <= 0 || content.height() <= 0)
        return kSmallestZoom;
    // An unknown frame (an invalid size) is none.
    const int across = (area.width() - std::max(0, extra.width())) / content.width();
    const int down = (area.height() - std::max(0, extra.height())) / content.height();
    return std::max(kSmallestZoom, std::min(across, down));
}

int fitZoom(int wanted, int largest) { return std::clamp(wanted, kSmallestZoom, std::max(kSmallestZoom, largest)); }

int steppedZoom(int zoom, ZoomStep step, int largest)
{
    switch (step) {
    case ZoomStep::In:
        return fitZoom(zoom + 1, largest);
    case ZoomStep::Out:
        return fitZoom(zoom - 1, largest);
    case ZoomStep::Reset:
        break;
    }
    return kSmallestZoom;
}

Placement centredOn(QSize content, QSize screen)
{
    Placement p;
    p.zoom = largestZoom(content, screen);
    // Content that does not fit even at 1x starts at the corner: its top-left,
    // the picture, is what is kept in view.
    p.origin = QPoint(std::max(0, (screen.width() - content.width() * p.zoom) / 2),
                      std::max(0, (screen.height() - content.height() * p.zoom) / 2));
    return p;
}

QPoint keptInside(const QRect &frame, QSize size, const QRect &area)
{
    const QPoint centre = frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2);
    QPoint at = centre - QPoint(size.width() / 2, size.height() / 2);
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - size.height())));
    return at;
}

}  // namespace render
