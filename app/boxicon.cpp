// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/boxicon.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSizeF>
#include <QStyle>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/shapepainter.h"

namespace boxicon {

namespace {

// ---- the program's own signs ----
// A disc or a triangle in the kind's colour with a white mark, as a table of
// shapes on a 32-unit square (the size the boxes show them at on a plain
// screen), drawn by QPainter straight into the screen's pixels: every ratio
// gets an image of its own, never a smaller one enlarged. (The style's own
// are 32-pixel images, blurred when enlarged for a scaled screen.)

constexpr qreal kCanvas = 32;
constexpr qreal kMarkWidth = 3.6;  // the mark's strokes: bold enough to read at 32 pixels
constexpr QRgb kMarkColour = 0xffffffff;

struct Mark {
    std::vector<shapes::Outline> strokes;  // drawn with round ends
    std::vector<QPointF> dots;
    qreal dotRadius = 2.2;
};

struct Sign {
    QMessageBox::Icon kind;
    QStyle::StandardPixmap standard;  // the style's icon, whose size the box shows
    const char *themeName;  // the desktop icon theme's name for it
    shapes::Outline outline;  // a closed polygon
    qreal cornerRound;  // a pen of the sign's colour that rounds the outline's corners; 0 for none
    QRgb colour;
    Mark mark;
};

shapes::Outline disc(QPointF centre, qreal radius)
{
    constexpr int kPoints = 96;  // at 3x the sides stray from the circle by a fortieth of a pixel
    return shapes::around(centre, radius, radius, kPoints);
}

// Part of a circle from one angle to another (degrees, counted
// anticlockwise from the right as on paper; y grows downwards).
shapes::Outline arc(QPointF centre, qreal radius, qreal from, qreal to)
{
    constexpr int kPoints = 24;
    shapes::Outline points;
    for (int i = 0; i <= kPoints; ++i) {
        const qreal angle = (from + (to - from) * i / kPoints) * M_PI / 180;
        points.emplace_back(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
    }
    return points;
}

// The question mark: a hook over the top, then straight down to above its dot.
shapes::Outline questionHook()
{
    shapes::Outline points = arc({16, 12.2}, 4.8, 165, -50);
    points.push_back({16, 18.2});
    points.push_back({16, 19.6});
    return points;
}

const std::vector<Sign> &signs()
{
    static const std::vector<Sign> table{
        {.kind = QMessageBox::Information,
         .standard = QStyle::SP_MessageBoxInformation,
         .themeName = "dialog-information",
         .outline = disc({16, 16}, 15),
         .cornerRound = 0,
         .colour = 0xff2b6fd6,  // blue
         .mark = {.strokes = {{{16, 14.2}, {16, 23.8}}}, .dots = {{16, 8.8}}}},
        {.kind = QMessageBox::Warning,
         .standard = QStyle::SP_MessageBoxWarning,
         .themeName = "dialog-warning",
         .outline = {{16, 3}, {30, 28.5}, {2, 28.5}},
         .cornerRound = 3,
         .colour = 0xffdb7a00,  // amber, dark enough for a white mark
         .mark = {.strokes = {{{16, 11}, {16, 19.5}}}, .dots = {{16, 24.3}}, .dotRadius = 2}},
        {.kind = QMessageBox::Critical,
         .standard = QStyle::SP_MessageBoxCritical,
         .themeName = "dialog-error",
         .outline = disc({16, 16}, 15),
         .cornerRound = 0,
         .colour = 0xffd3302b,  // red
         .mark = {.strokes = {{{10.6, 10.6}, {21.4, 21.4}}, {{21.4, 10.6}, {10.6, 21.4}}}, .dots = {}}},
        {.kind = QMessageBox::Question,
         .standard = QStyle::SP_MessageBoxQuestion,
         .themeName = "dialog-question",
         .outline = disc({16, 16}, 15),
         .cornerRound = 0,
         .colour = 0xff16877f,  // teal: not the information's blue
         .mark = {.strokes = {questionHook()}, .dots = {{16, 24.3}}}},
    };
    return table;
}

// The sign's outer edges on whole device pixels, as a font's hinting puts a
// letter's stems: an edge halfway across a pixel is drawn as a half-grey
// column, which looks soft. The outline's box (with its rounding pen) is
// mapped onto the nearest box of whole pixels.
QTransform onGrid(const Sign &sign, qreal scale)
{
    QRectF bounds = shapes::polygon(sign.outline).boundingRect();
    bounds.adjust(-sign.cornerRound / 2, -sign.cornerRound / 2, sign.cornerRound / 2, sign.cornerRound / 2);
    const QRectF exact(bounds.topLeft() * scale, bounds.size() * scale);
    const QRectF grid(QPointF(std::round(exact.left()), std::round(exact.top())),
                      QPointF(std::round(exact.right()), std::round(exact.bottom())));
    return QTransform::fromTranslate(-bounds.left(), -bounds.top())
        * QTransform::fromScale(grid.width() / bounds.width(), grid.height() / bounds.height())
        * QTransform::fromTranslate(grid.left(), grid.top());
}

// The mark's width in whole device pixels, even where the image's width is
// even and odd where it is odd: a stem down the middle then has both its
// edges on pixel borders.
qreal markWidth(int deviceWidth, qreal scale)
{
    const int parity = deviceWidth % 2;
    const int width = int(std::lround((kMarkWidth * scale - parity) / 2)) * 2 + parity;
    return std::max(width, 1 + parity);
}

QPixmap drawn(const Sign &sign, QSize device)
{
    return QPixmap::fromImage(shapes::drawnImage(device, [&](QPainter &painter) {
        const qreal scale = device.width() / kCanvas;
        const QColor colour = QColor::fromRgba(sign.colour);
        painter.setTransform(onGrid(sign, scale));
        shapes::drawShape(painter, sign.outline, 1, colour,
                          sign.cornerRound > 0 ? shapes::roundPen(colour, sign.cornerRound) : QPen(Qt::NoPen));
        // The mark on the square's own scale: its stems lie on the middle line.
        painter.setTransform(QTransform::fromScale(scale, scale));
        const QColor white = QColor::fromRgba(kMarkColour);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(shapes::roundPen(white, markWidth(device.width(), scale) / scale));
        for (const shapes::Outline &stroke : sign.mark.strokes)
            painter.drawPolyline(shapes::polygon(stroke));
        painter.setPen(Qt::NoPen);
        painter.setBrush(white);
        for (const QPointF &dot : sign.mark.dots)
            painter.drawEllipse(dot, sign.mark.dotRadius, sign.mark.dotRadius);
    }));
}

// The desktop icon theme's own image (GNOME's, KDE's), when it has one of
// at least the screen's pixels: the box then keeps the desktop's look, as
// crisp as ours. A smaller one would be enlarged, blurred: null then.
QPixmap themed(const Sign &sign, QSize device)
{
    const QString name = QString::fromLatin1(sign.themeName);
    if (QIcon::themeName().isEmpty() || !QIcon::hasThemeIcon(name))
        return {};
    const QIcon icon = QIcon::fromTheme(name);
    // The sizes the theme's folders are for; an image of a scalable folder
    // counts at its nominal size only, so it may give way to ours where it
    // would have been sharp too, but never the reverse.
    const QList<QSize> sizes = icon.availableSizes();
    if (std::none_of(sizes.begin(), sizes.end(), [device](const QSize &size) {
            return size.width() >= device.width() && size.height() >= device.height();
        }))
        return {};
    // Taken as it is (ratio 1); a larger image is only ever made smaller.
    QPixmap image = icon.pixmap(device, 1.0);
    if (image.isNull())
        return {};
    if (image.size() != device)
        image = image.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

QPixmap pixmap(QMessageBox::Icon kind, const QWidget &box)
{
    // A box not yet shown takes the ratio of the screen it will open on.
    return pixmap(kind, box, box.devicePixelRatioF());
}

QPixmap pixmap(QMessageBox::Icon kind, const QWidget &box, qreal ratio)
{
    const auto &table = signs();
    const auto found = std::find_if(table.begin(), table.end(), [kind](const Sign &s) { return s.kind == kind; });
    if (found == table.end())
        return {};
    // The size the box has always shown: the style's icon's, which may be
    // below the style's metric (Fusion's are 32 pixels, its metric 48), so
    // that the box keeps its layout and looks as it did on a plain screen.
    QStyle *style = box.style();
    const int metric = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const QIcon standard = style->standardIcon(found->standard, nullptr, &box);
    const QSize shown = standard.isNull() ? QSize(metric, metric) : standard.actualSize(QSize(metric, metric));
    const QSize device = (QSizeF(shown) * ratio).toSize();
    if (device.isEmpty())
        return {};
    QPixmap image = themed(*found, device);
    if (image.isNull())
        image = drawn(*found, device);
    image.setDevicePixelRatio(ratio);
    return image;
}

void set(QMessageBox &box, QMessageBox::Icon kind) { box.setIconPixmap(pixmap(kind, box)); }

}  // namespace boxicon
