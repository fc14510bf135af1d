// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QPolygonF>

#include <functional>
#include <vector>

class QPainter;

// What the program's drawn icons (its own and the boxes' signs) are made of:
// tables of closed outlines on a square of design units, drawn by QPainter
// straight into the pixels asked for, so that every size and every screen
// gets an image of its own, never a smaller one enlarged.
namespace shapes {

using Outline = std::vector<QPointF>;

// `count` points around an ellipse, from its right onwards clockwise as
// seen on screen (y grows downwards). `radiusAt` (1 where not given) scales
// both radii at each angle, in radians: a fluffy edge, a tuft at a time.
Outline around(QPointF centre, qreal rx, qreal ry, int count, const std::function<qreal(qreal)> &radiusAt = {});

// The points as a polygon, each times `scale`.
QPolygonF polygon(const Outline &points, qreal scale = 1);

// A pen with round ends and corners: the icons' strokes and outlines.
QPen roundPen(const QColor &colour, qreal width);

// A closed outline, each point times `scale`, filled with `fill` and its
// edge drawn with `edge` (Qt::NoPen for none).
void drawShape(QPainter &painter, const Outline &outline, qreal scale, const QBrush &fill, const QPen &edge);

// A transparent image of `size` pixels, drawn on by `paint` with an
// antialiasing painter.
QImage drawnImage(QSize size, const std::function<void(QPainter &)> &paint);

}  // namespace shapes
