// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/appicon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QStringList>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/shapepainter.h"

namespace {

constexpr int kDesignSize = 16;  // the sprite: the task bar shows the icon at this size

// One character per pixel, so the drawing can be read and touched up as text.
// Light falls from the upper left, like in the story's pictures.
constexpr std::array<std::string_view, kDesignSize> kDesign{{
    "................",
    "..kkk......kkk..",
    ".kldlk.kk.kdodk.",
    ".klllkkllkkoodk.",
    "..kllllllloodk..",
    ".kllllllooooodk.",
    ".klllffffffoodk.",
    ".kllffffffffodk.",
    ".klofffffffsodk.",
    ".kloffffffssodk.",
    ".koooffssssoddk.",
    "..kooooooodddk..",
    "...kooooddddk...",
    "..kookkkkkkddk..",
    "..kook....kddk..",
    "...kk......kk...",
}};

struct Ink {
    char key;
    QRgb colour;
};

// A classic sixteen-colour icon: transparency counts as one of the colours.
constexpr std::array<Ink, 7> kPalette{{
    {'.', 0x00000000},  // clear
    {'k', 0xff5e3119},  // outline, the darkest fur
    {'d', 0xffc8763a},  // fur in shadow
    {'o', 0xfff2a65e},  // fur
    {'l', 0xffffd7a0},  // fur in light
    {'f', 0xfffff8ec},  // the blank face
    {'s', 0xffead2b4},  // the face's shaded rim
}};

QRgb inkFor(char key)
{
    for (const Ink &ink : kPalette) {
        if (ink.key == key)
            return ink.colour;
    }
    return 0;  // an unknown character is a hole, never a random colour
}

}  // namespace

namespace {

// ---- the drawing for 22 pixels and up, and the scalable icon ----
// mokemoke as the story's pictures draw him: a round, fluffy body lit from
// the upper left (light, fur, shadow), a dark brown outline, two pointed ears
// and a blank face. One table of shapes on a 256-unit square, drawn by
// QPainter for the bitmaps and written out as SVG for the scalable icon, so
// the two cannot drift apart.

constexpr qreal kCanvas = 256;

struct Stop {
    qreal at;
    QRgb colour;
};

struct Shape {
    shapes::Outline outline;  // a closed polygon
    QRgb fill = 0;  // ARGB, when there is no gradient
    // A radial gradient: its centre, radius and stops; empty for a plain fill.
    QPointF lightAt{};
    qreal lightRadius = 0;
    std::vector<Stop> stops{};
    bool outlined = false;
};

constexpr QRgb kOutline = 0xff6a3419;  // the pictures' outline, the darkest fur
constexpr qreal kOutlineWidth = 7;
const std::vector<Stop> kFur{{0, 0xffffdba6}, {0.5, 0xfff2a65e}, {1, 0xffc46f33}};
const std::vector<Stop> kFace{{0, 0xfffff8ec}, {0.75, 0xfffff8ec}, {1, 0xffecd3b2}};

constexpr int kEllipsePoints = 180;  // a point every two degrees

// A fluffy ellipse, as the pictures draw fur: each tuft bulges out a little.
shapes::Outline fluffy(QPointF centre, qreal rx, qreal ry, int tufts, qreal puff)
{
    return shapes::around(centre, rx, ry, kEllipsePoints, [tufts, puff](qreal angle) {
        return 1 + puff * std::pow(std::abs(std::sin(angle * tufts / 2)), 0.7);
    });
}

shapes::Outline ellipse(QPointF centre, qreal rx, qreal ry) { return shapes::around(centre, rx, ry, kEllipsePoints); }

const std::vector<Shape> &shapeTable()
{
    static const std::vector<Shape> table{
        // His shadow on the ground.
        {.outline = ellipse({128, 228}, 80, 13), .fill = 0x40000000},
        // Feet, under the body.
        {.outline = ellipse({90, 214}, 26, 16), .fill = 0xffb96a33, .outlined = true},
        {.outline = ellipse({166, 214}, 26, 16), .fill = 0xffb96a33, .outlined = true},
        // Ears.
        {.outline = {{58, 104}, {50, 22}, {112, 70}},
         .lightAt = {60, 40},
         .lightRadius = 80,
         .stops = kFur,
         .outlined = true},
        {.outline = {{198, 104}, {206, 22}, {144, 70}},
         .lightAt = {160, 40},
         .lightRadius = 80,
         .stops = kFur,
         .outlined = true},
        {.outline = {{68, 88}, {62, 44}, {96, 70}}, .fill = 0xffc8763a},
        {.outline = {{188, 88}, {194, 44}, {160, 70}}, .fill = 0xffc8763a},
        // The body, lit from the upper left.
        {.outline = fluffy({128, 140}, 94, 82, 22, 0.035),
         .lightAt = {92, 92},
         .lightRadius = 170,
         .stops = kFur,
         .outlined = true},
        // The blank face.
        {.outline = fluffy({132, 150}, 56, 44, 14, 0.02), .lightAt = {124, 140}, .lightRadius = 62, .stops = kFace},
    };
    return table;
}

QBrush brushOf(const Shape &shape, qreal scale)
{
    if (shape.stops.empty())
        return QColor::fromRgba(shape.fill);
    QRadialGradient gradient(shape.lightAt * scale, shape.lightRadius * scale);
    for (const Stop &stop : shape.stops)
        gradient.setColorAt(stop.at, QColor::fromRgba(stop.colour));
    return gradient;
}

QImage drawnIcon(int size)
{
    const qreal scale = size / kCanvas;
    const QPen outline = shapes::roundPen(QColor::fromRgba(kOutline), std::max(1.0, kOutlineWidth * scale));
    const QImage image = shapes::drawnImage(QSize(size, size), [&](QPainter &painter) {
        for (const Shape &shape : shapeTable())
            shapes::drawShape(painter, shape.outline, scale, brushOf(shape, scale),
                              shape.outlined ? outline : QPen(Qt::NoPen));
    });
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString svgColour(QRgb colour) { return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0')); }

QString svgOpacity(QRgb colour) { return QString::number(qAlpha(colour) / 255.0, 'g', 3); }

}  // namespace

QByteArray appIconSvg()
{
    QString defs;
    QString body;
    int gradients = 0;
    for (const Shape &shape : shapeTable()) {
        QStringList points;
        for (const QPointF &point : shape.outline)
            points << QStringLiteral("%1,%2").arg(point.x(), 0, 'f', 1).arg(point.y(), 0, 'f', 1);
        QString fill;
        if (shape.stops.empty()) {
            fill = QStringLiteral("fill=\"%1\" fill-opacity=\"%2\"").arg(svgColour(shape.fill), svgOpacity(shape.fill));
        } else {
            const QString id = QStringLiteral("light%1").arg(++gradients);
            defs += QStringLiteral("    <radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" cx=\"%2\" cy=\"%3\" "
                                   "r=\"%4\">\n")
                        .arg(id)
                        .arg(shape.lightAt.x())
                        .arg(shape.lightAt.y())
                        .arg(shape.lightRadius);
            for (const Stop &stop : shape.stops)
                defs += QStringLiteral("      <stop offset=\"%1\" stop-color=\"%2\"/>\n")
                            .arg(stop.at)
                            .arg(svgColour(stop.colour));
            defs += QStringLiteral("    </radialGradient>\n");
            fill = QStringLiteral("fill=\"url(#%1)\"").arg(id);
        }
        const QString stroke = shape.outlined ? QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" "
                                                               "stroke-linejoin=\"round\"")
                                                    .arg(svgColour(kOutline))
                                                    .arg(kOutlineWidth)
                                              : QString();
        body += QStringLiteral("  <polygon %1%2 points=\"%3\"/>\n").arg(fill, stroke, points.join(QLatin1Char(' ')));
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                          "viewBox=\"0 0 256 256\">\n"
                          "  <defs>\n%1  </defs>\n%2</svg>\n")
        .arg(defs, body)
        .toUtf8();
}

QImage appIconImage(int size)
{
    // The sprite is the icon at its designed size; every larger size is
    // drawn for itself, never the sprite enlarged.
    if (size > kDesignSize)
        return drawnIcon(size);
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        const std::string_view row = kDesign[std::size_t(y * kDesignSize / size)];
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, inkFor(row[std::size_t(x * kDesignSize / size)]));
    }
    return image;
}

QIcon appIcon()
{
    // Drawn once for the program (the application's icon, which the boxes
    // show) and the window. The sizes a window manager picks from; the
    // largest take a millisecond or two to draw, on the way to the window.
    static const QIcon icon = [] {
        QIcon sizes;
        for (int size : {16, 32, 48, 64, 128})
            sizes.addPixmap(QPixmap::fromImage(appIconImage(size)));
        return sizes;
    }();
    return icon;
}
