// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/shapepainter.h"

#include <QPainter>

#include <cmath>

namespace shapes {

Outline around(QPointF centre, qreal rx, qreal ry, int count, const std::function<qreal(qreal)> &radiusAt)
{
    Outline points;
    for (int i = 0; i < count; ++i) {
        // Stops one step short of the full turn: a count of 4 gives 0, 90, 180 and 270 degrees,
        // and drawPolygon joins the last point to the first.
        const qreal angle = 2 * M_PI * i / count;
        // Calling an empty std::function would throw, so it is tested first.
        const qreal k = radiusAt ? radiusAt(angle) : 1;
        points.emplace_back(centre.x() + rx * k * std::cos(angle), centre.y() + ry * k * std::sin(angle));
    }
    return points;
}

QPolygonF polygon(const Outline &points, qreal scale)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const QPointF &point : points)
        polygon << point * scale;
    return polygon;
}

QPen roundPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawShape(QPainter &painter, const Outline &outline, qreal scale, const QBrush &fill, const QPen &edge)
{
    painter.setBrush(fill);
    painter.setPen(edge);
    // Only the points are scaled; the pen keeps the width it came with.
    painter.drawPolygon(polygon(outline, scale));
}

QImage drawnImage(QSize size, const std::function<void(QPainter &)> &paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised until filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // The return value is formed before the painter's destructor runs, so painting is ended here
    // first.
    painter.end();
    return image;
}

}  // namespace shapes
