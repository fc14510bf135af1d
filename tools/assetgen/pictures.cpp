// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tools/assetgen/assetgen.h"

#include "app/appicon.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using std::numbers::pi;

constexpr int kPictureWidth = 300;  // the story window's picture box is fixed at this size
constexpr int kPictureHeight = 200;
constexpr int kSupersample = 3;  // drawn 3× larger and averaged down: hairline details stay smooth
constexpr qreal kHorizon = 132;  // meadow meets sky; low enough for the wall to stand against the sky
constexpr qreal kFootLine = 172;  // mokemoke stands here, a little in front of the wall

// ---------------------------------------------------------------- helpers

QColor hex(QRgb rgb) { return QColor::fromRgb(rgb); }

QColor faded(QColor colour, int alpha)
{
    colour.setAlpha(std::clamp(alpha, 0, 255));
    return colour;
}

// A soft round pool of colour lying flat on the ground (a shadow, a tuft of
// grass, moonlight): a radial gradient squashed to `flatten` of its height
// about its centre, so it reads as seen from the side.
void drawGroundPool(QPainter &p, QPointF centre, qreal gradientRadius, qreal radius, qreal flatten,
                    const QGradientStops &stops)
{
    QRadialGradient pool(centre, gradientRadius);
    pool.setStops(stops);
    p.save();
    p.translate(centre);
    p.scale(1, flatten);
    p.translate(-centre);
    p.setPen(Qt::NoPen);
    p.setBrush(pool);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

QColor blend(const QColor &a, const QColor &b, qreal t)
{
    const auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// Every picture draws its random details from its own fixed seed, so the
// generator makes the same files on every machine and in every run.
class Dice {
public:
    explicit Dice(quint32 seed)
        : m_gen(seed)
    {
    }
    qreal uniform(qreal lo, qreal hi) { return lo + (hi - lo) * m_gen.generateDouble(); }
    // Roughly bell-shaped within ±spread: clusters things without a long tail.
    qreal bell(qreal spread) { return (uniform(-1, 1) + uniform(-1, 1) + uniform(-1, 1)) * spread / 3; }
    bool chance(qreal p) { return m_gen.generateDouble() < p; }

private:
    QRandomGenerator m_gen;
};

// A drawing surface in picture coordinates that is saved as the 24-bit bitmap
// the story window loads.
class Canvas {
public:
    Canvas()
        : m_image(kPictureWidth * kSupersample, kPictureHeight * kSupersample, QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(Qt::black);
        m_painter.begin(&m_image);
        m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        m_painter.scale(kSupersample, kSupersample);
    }

    QPainter &painter() { return m_painter; }

    void save(const std::filesystem::path &file)
    {
        m_painter.end();
        const QImage picture
            = m_image.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB888);
        if (!picture.save(QString::fromStdU16String(file.u16string()), "BMP"))
            throw std::runtime_error("cannot write picture " + file.string());
    }

private:
    QImage m_image;
    QPainter m_painter;
};

// ---------------------------------------------------------------- landscape

struct Landscape {
    QColor skyTop, skyLow, hillFar, hillNear, grassTop, grassLow, cloudLit, cloudShade;
    bool clouds;
    bool flowers;
};

const Landscape kDaytime{hex(0x7fb8e6), hex(0xdcefff), hex(0xa9c9d6), hex(0x8cc08a), hex(0x9fd27a),
                         hex(0x5f9e4a), hex(0xffffff), hex(0xd6e4f2), true,          true};
// The quiet after the boast: the same place, later in the afternoon.
const Landscape kEvening{hex(0x8d93c4), hex(0xf7d2b0), hex(0xb49aa8), hex(0x8f9a6e), hex(0xa8b36a),
                         hex(0x5e6e3e), hex(0xfff0e0), hex(0xd8b4b0), true,          false};
const Landscape kNight{hex(0x05081a), hex(0x1a2348), hex(0x141b36), hex(0x0d1224), hex(0x0c1120),
                       hex(0x04060c), hex(0x000000), hex(0x000000), false,         false};

struct CloudSpot {
    qreal x, y, size;
};
// Kept away from the top right, where the wall and the blast need a calm sky.
constexpr std::array<CloudSpot, 3> kCloudSpots{{{46, 30, 1.0}, {150, 18, 0.7}, {262, 44, 0.55}}};

struct Lobe {
    qreal dx, dy, r;
};
// One cloud's puffs around its centre, at size 1.
constexpr std::array<Lobe, 6> kCloudLobes{{{-18, 3, 8}, {-7, -3, 11}, {7, -6, 12}, {19, -1, 9}, {28, 4, 6}, {2, 4, 9}}};

void drawCloud(QPainter &p, const CloudSpot &spot, const Landscape &land)
{
    QPainterPath puffs;
    puffs.setFillRule(Qt::WindingFill);
    for (const Lobe &lobe : kCloudLobes)
        puffs.addEllipse(QPointF(spot.x + lobe.dx * spot.size, spot.y + lobe.dy * spot.size), lobe.r * spot.size,
                         lobe.r * spot.size);
    // Clouds sit on a flat base, like real cumulus.
    QPainterPath base;
    base.addRect(QRectF(spot.x - 40 * spot.size, spot.y - 30 * spot.size, 80 * spot.size, 38 * spot.size));
    const QPainterPath cloud = puffs.simplified().intersected(base);

    QLinearGradient shade(0, spot.y - 18 * spot.size, 0, spot.y + 8 * spot.size);
    shade.setColorAt(0, land.cloudLit);
    shade.setColorAt(0.55, land.cloudLit);
    shade.setColorAt(1, land.cloudShade);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(cloud);
}

QPainterPath ridge(qreal base, qreal amp1, qreal freq1, qreal phase1, qreal amp2, qreal freq2, qreal phase2)
{
    QPainterPath path(QPointF(-2, kPictureHeight));
    for (int x = -2; x <= kPictureWidth + 2; x += 2)
        path.lineTo(x, base - amp1 * std::sin(x * freq1 + phase1) - amp2 * std::sin(x * freq2 + phase2));
    path.lineTo(kPictureWidth + 2, kPictureHeight);
    path.closeSubpath();
    return path;
}

void drawLandscape(QPainter &p, const Landscape &land, quint32 seed)
{
    Dice dice(seed);
    p.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0, land.skyTop);
    sky.setColorAt(1, land.skyLow);
    p.fillRect(QRectF(0, 0, kPictureWidth, kHorizon + 1), sky);

    if (land.clouds) {
        for (const CloudSpot &spot : kCloudSpots)
            drawCloud(p, spot, land);
    }

    // Two rows of hills, the far one melting into the haze of the horizon.
    QLinearGradient far(0, kHorizon - 30, 0, kHorizon);
    far.setColorAt(0, land.hillFar);
    far.setColorAt(1, blend(land.hillFar, land.skyLow, 0.5));
    p.setBrush(far);
    p.drawPath(ridge(kHorizon - 16, 7, 0.021, 0.4, 4, 0.067, 1.3));
    QLinearGradient near(0, kHorizon - 14, 0, kHorizon + 4);
    near.setColorAt(0, land.hillNear);
    near.setColorAt(1, blend(land.hillNear, land.grassTop, 0.6));
    p.setBrush(near);
    p.drawPath(ridge(kHorizon - 3, 5, 0.016, 2.1, 2, 0.05, 0.2));

    QLinearGradient meadow(0, kHorizon, 0, kPictureHeight);
    meadow.setColorAt(0, land.grassTop);
    meadow.setColorAt(1, land.grassLow);
    p.setBrush(meadow);
    p.drawRect(QRectF(0, kHorizon, kPictureWidth, kPictureHeight - kHorizon));

    // Blades of grass, larger towards the viewer.
    for (int i = 0; i < 260; ++i) {
        const qreal depth = std::pow(dice.uniform(0, 1), 0.8);
        const qreal y = kHorizon + 3 + depth * (kPictureHeight - kHorizon);
        const qreal x = dice.uniform(-2, kPictureWidth + 2);
        const qreal length = 1.0 + 3.5 * depth;
        const QColor ink = dice.chance(0.5) ? land.grassLow.darker(115) : land.grassTop.lighter(112);
        p.setPen(QPen(faded(ink, 110), 0.5 + 0.5 * depth, Qt::SolidLine, Qt::RoundCap));
        const qreal bend = dice.uniform(-0.8, 0.8) * length;
        p.drawLine(QPointF(x, y), QPointF(x + bend, y - length));
    }
    if (land.flowers) {
        for (int i = 0; i < 26; ++i) {
            const qreal depth = dice.uniform(0.15, 1);
            const QPointF at(dice.uniform(0, kPictureWidth), kHorizon + 4 + depth * (kPictureHeight - kHorizon - 6));
            const QColor petal = dice.chance(0.6) ? hex(0xfffbf0) : hex(0xffe27a);
            p.setPen(Qt::NoPen);
            p.setBrush(faded(petal, 220));
            p.drawEllipse(at, 0.6 + 0.7 * depth, 0.6 + 0.7 * depth);
        }
    }
    p.setPen(Qt::NoPen);
}

// ---------------------------------------------------------------- mokemoke

struct Fur {
    QColor light, base, dark, outline, face, faceRim, sole;
    qreal outlineWidth;  // in picture pixels
};

const Fur kDayFur{hex(0xffdba6), hex(0xf2a65e), hex(0xc46f33), hex(0x6a3419),
                  hex(0xfff8ec), hex(0xecd3b2), hex(0xb96a33), 1.2};
// At night only the moonlit rim is left of him.
const Fur kNightFur{hex(0x2a3358), hex(0x141a33), hex(0x0a0d1c), faded(hex(0x8fa2d8), 150),
                    hex(0x232b4c), hex(0x161c36), hex(0x0a0d1c), 0.9};

struct Pose {
    QPointF feet;  // where he touches the ground
    qreal height;  // feet to ear tips, in pixels
    qreal lean = 0;  // degrees, positive to the right
    qreal raiseLeft = 0;  // degrees each arm is lifted from hanging
    qreal raiseRight = 0;
    qreal stretch = 1;  // taller than 1 when puffed up with pride
};

// A ragged ellipse: each tuft bulges out a little, so the edge reads as fluff.
QPainterPath fluffyEllipse(QPointF centre, qreal rx, qreal ry, int tufts, qreal puff, Dice &dice)
{
    const qreal step = 2 * pi / tufts;
    const auto at = [&](qreal angle, qreal k) {
        return QPointF(centre.x() + rx * k * std::cos(angle), centre.y() + ry * k * std::sin(angle));
    };
    QPainterPath path(at(-pi / 2, 1));
    for (int i = 0; i < tufts; ++i) {
        const qreal a = -pi / 2 + i * step;
        // Off-centre control points make the tufts look combed rather than scalloped.
        path.quadTo(at(a + step * 0.62, 1 + puff * dice.uniform(0.7, 1.3)), at(a + step, 1));
    }
    path.closeSubpath();
    return path;
}

void drawCreature(QPainter &p, const Pose &pose, const Fur &fur, bool groundShadow = true)
{
    const qreal unit = pose.height / 100;  // the design is 100 units tall
    const qreal px = 1 / unit;  // one picture pixel in design units
    Dice dice(7);  // same fur in every picture

    if (groundShadow)
        drawGroundPool(p, pose.feet, 40 * unit, 44 * unit, 0.14, {{0, QColor(0, 0, 0, 80)}, {1, QColor(0, 0, 0, 0)}});

    p.save();
    p.translate(pose.feet);
    p.rotate(pose.lean);
    p.scale(unit, unit * pose.stretch);

    const QPen outline(fur.outline, fur.outlineWidth * px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const auto furBrush = [&](QPointF lightAt, qreal radius) {
        QRadialGradient g(lightAt, radius);
        g.setColorAt(0, fur.light);
        g.setColorAt(0.5, fur.base);
        g.setColorAt(1, fur.dark);
        return g;
    };

    // Feet first: the body hangs over them.
    for (int side : {-1, 1}) {
        QLinearGradient sole(0, -10, 0, 1);
        sole.setColorAt(0, fur.base);
        sole.setColorAt(1, fur.sole);
        p.setPen(outline);
        p.setBrush(sole);
        p.drawEllipse(QPointF(side * 17, -5), 12, 6.5);
    }

    // Round ears behind the head.
    for (int side : {-1, 1}) {
        p.save();
        p.translate(side * 25, -82);
        p.rotate(side * 20);
        const QPainterPath ear = fluffyEllipse(QPointF(0, 0), 11, 13, 9, 0.2, dice);
        p.setPen(outline);
        p.setBrush(furBrush(QPointF(-5, -6), 20));
        p.drawPath(ear);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(fur.dark, 90));
        p.drawEllipse(QPointF(0, 1), 5, 7);
        p.restore();
    }

    const QPointF middle(0, -48);
    const qreal rx = 45, ry = 42;
    const QPainterPath body = fluffyEllipse(middle, rx, ry, 28, 0.13, dice);
    p.setPen(outline);
    p.setBrush(furBrush(QPointF(-17, -72), 84));
    p.drawPath(body);

    // Strands of fur, lit on the upper left and shaded on the lower right.
    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    for (int i = 0; i < 90; ++i) {
        const qreal a = dice.uniform(0, 2 * pi);
        const qreal r = dice.uniform(0.5, 1.0);
        const QPointF from(middle.x() + rx * r * std::cos(a), middle.y() + ry * r * std::sin(a));
        const qreal along = a + dice.uniform(-0.5, 0.5);
        const qreal length = dice.uniform(4, 9);
        const QPointF to = from + QPointF(std::cos(along), std::sin(along)) * length;
        const QPointF bow = (from + to) / 2 + QPointF(-std::sin(along), std::cos(along)) * dice.uniform(-1.5, 1.5);
        const qreal light = -(std::cos(a) * 0.6 + std::sin(a) * 0.8);  // towards the upper left
        const QColor ink = light > 0 ? faded(fur.light, int(70 + 90 * light)) : faded(fur.dark, int(50 - 70 * light));
        QPainterPath strand(from);
        strand.quadTo(bow, to);
        p.setPen(QPen(ink, dice.uniform(0.6, 1.0) * px, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(strand);
    }
    p.restore();

    // The face: smooth and blank, nothing on it at all.
    const QRectF face(-27, -76, 54, 45);
    QRadialGradient skin(QPointF(-7, -62), 34);
    skin.setColorAt(0, fur.face);
    skin.setColorAt(0.7, fur.face);
    skin.setColorAt(1, fur.faceRim);
    // The fur casts a thin shadow around it, which seats it in the body.
    p.setPen(QPen(faded(fur.dark, 70), 2.2 * px));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(face.translated(0.6, 0.9));
    p.setPen(QPen(faded(fur.dark, 170), 0.9 * px));
    p.setBrush(skin);
    p.drawEllipse(face);
    p.setPen(Qt::NoPen);
    p.setBrush(faded(Qt::white, fur.face.lightness() > 128 ? 150 : 25));
    p.drawEllipse(QPointF(-12, -67), 7, 3.5);

    // Arms in front, hanging down and out unless raised.
    for (int side : {-1, 1}) {
        const qreal raise = side < 0 ? pose.raiseLeft : pose.raiseRight;
        p.save();
        // Lifting an arm pulls the shoulder up along the round of the body.
        p.translate(side * 40, -44 - raise * 0.06);
        p.scale(side, 1);
        p.rotate(62 - raise);
        const QPainterPath arm = fluffyEllipse(QPointF(9, 0), 13, 7.5, 9, 0.18, dice);
        QLinearGradient shade(0, -7, 0, 8);
        shade.setColorAt(0, fur.light);
        shade.setColorAt(0.45, fur.base);
        shade.setColorAt(1, fur.dark);
        p.setPen(outline);
        p.setBrush(shade);
        p.drawPath(arm);
        p.restore();
    }
    p.restore();
}

// Little strokes and twinkles around the head: the comic sign of pride.
void drawPride(QPainter &p, const Pose &pose)
{
    const QPointF head = pose.feet + QPointF(0, -pose.height * 0.62);
    const qreal r = pose.height * 0.62;
    p.setPen(QPen(hex(0x8a4a1c), 1.3, Qt::SolidLine, Qt::RoundCap));
    for (qreal deg : {-150.0, -125.0, -55.0, -30.0}) {
        const qreal a = deg * pi / 180;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(head + dir * r, head + dir * (r + 7));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(hex(0xffe35a));
    for (const QPointF &at : {head + QPointF(-r - 6, -r * 0.2), head + QPointF(r + 8, -r * 0.35)}) {
        QPainterPath star;
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * pi / 4;
            const qreal k = i % 2 ? 1.2 : 4.2;
            const QPointF corner = at + QPointF(std::cos(a), std::sin(a)) * k;
            i ? star.lineTo(corner) : star.moveTo(corner);
        }
        star.closeSubpath();
        p.drawPath(star);
    }
}

// ---------------------------------------------------------------- the wall

constexpr qreal kWallLeft = 170;  // leaves room for mokemoke on the left
constexpr qreal kWallFoot = 166;  // a little behind mokemoke's feet
constexpr qreal kCellWidth = 20;  // one brick with its share of mortar
constexpr qreal kCellHeight = 10;
constexpr int kWallColumns = 6;
constexpr int kWallRows = 10;  // taller than mokemoke, so breaking it is a feat
constexpr qreal kWallRight = kWallLeft + kCellWidth * kWallColumns;
constexpr qreal kWallTop = kWallFoot - kCellHeight * kWallRows;
constexpr qreal kMortar = 1;  // each side of a brick
const QPointF Depth(5, -4);  // the wall's thickness seen from the front left
const QPointF BlastCentre(kWallLeft + 62, kWallFoot - 56);

struct Brick {
    QRectF rect;
    QColor colour;
    int row;  // 0 is the bottom row
};

struct StubStep {
    qreal untilX;
    int rows;
};
// How many rows still stand after the blast, left to right: a ragged stump.
constexpr std::array<StubStep, 5> kStub{{{190, 5}, {212, 4}, {252, 3}, {272, 2}, {kWallRight, 3}}};

int standingRows(qreal x)
{
    for (const StubStep &step : kStub) {
        if (x < step.untilX)
            return step.rows;
    }
    return kStub.back().rows;
}

bool survives(const Brick &brick) { return brick.row < standingRows(brick.rect.center().x()); }

std::vector<Brick> buildWall()
{
    Dice dice(1201);
    const QColor clay = hex(0xb4523a);
    std::vector<Brick> bricks;
    for (int row = 0; row < kWallRows; ++row) {
        const qreal top = kWallFoot - (row + 1) * kCellHeight;
        // Every other row starts half a brick early: the usual running bond.
        const qreal start = kWallLeft - (row % 2 ? kCellWidth / 2 : 0);
        for (qreal x = start; x < kWallRight; x += kCellWidth) {
            const qreal left = std::max(x, kWallLeft);
            const qreal right = std::min(x + kCellWidth, kWallRight);
            QColor colour = QColor::fromHslF(std::fmod(clay.hslHueF() + dice.uniform(-0.015, 0.02) + 1, 1.0),
                                             std::clamp(clay.hslSaturationF() + dice.uniform(-0.12, 0.05), 0.0, 1.0),
                                             std::clamp(clay.lightnessF() + dice.uniform(-0.07, 0.07), 0.0, 1.0));
            bricks.push_back(
                {QRectF(left + kMortar, top + kMortar, right - left - 2 * kMortar, kCellHeight - 2 * kMortar), colour,
                 row});
        }
    }
    return bricks;
}

const QColor kMortarColour = hex(0xd9cfc0);

void drawBrickFace(QPainter &p, const QPolygonF &shape, const QColor &colour, const QRectF &box)
{
    QLinearGradient shade(0, box.top(), 0, box.bottom());
    shade.setColorAt(0, colour.lighter(118));
    shade.setColorAt(0.35, colour);
    shade.setColorAt(1, colour.darker(120));
    p.setPen(QPen(faded(colour.darker(160), 150), 0.4));
    p.setBrush(shade);
    p.drawPolygon(shape);
}

// The whole wall, or only the stump once the blast has taken the rest.
void drawWall(QPainter &p, const std::vector<Brick> &bricks, bool stumpOnly, qreal bulge)
{
    const auto present = [&](const Brick &b) { return !stumpOnly || survives(b); };

    // Soft shadow at the foot, thrown away from the light.
    drawGroundPool(p, QPointF(kWallLeft + 70, kWallFoot), 80, 80, 0.09,
                   {{0, QColor(0, 0, 0, 70)}, {1, QColor(0, 0, 0, 0)}});

    // The right side and the tops show the wall's thickness.
    const int rightRows = stumpOnly ? standingRows(kWallRight - 1) : kWallRows;
    const qreal sideTop = kWallFoot - rightRows * kCellHeight;
    QLinearGradient side(kWallRight, 0, kWallRight + Depth.x(), 0);
    side.setColorAt(0, hex(0x7a3526));
    side.setColorAt(1, hex(0x5c281d));
    p.setPen(QPen(hex(0x3e1a12), 0.5));
    p.setBrush(side);
    p.drawPolygon(QPolygonF{QPointF(kWallRight, kWallFoot), QPointF(kWallRight, sideTop),
                            QPointF(kWallRight, sideTop) + Depth, QPointF(kWallRight, kWallFoot) + Depth});
    for (const Brick &b : bricks) {
        if (!present(b))
            continue;
        const bool exposed = stumpOnly ? b.row == standingRows(b.rect.center().x()) - 1 : b.row == kWallRows - 1;
        if (!exposed)
            continue;
        const QRectF cell = b.rect.adjusted(-kMortar, -kMortar, kMortar, kMortar);
        p.setPen(QPen(hex(0x8a4a36), 0.4));
        p.setBrush(blend(b.colour, kMortarColour, 0.45).lighter(110));
        p.drawPolygon(QPolygonF{cell.topLeft(), cell.topRight(), cell.topRight() + Depth, cell.topLeft() + Depth});
    }

    // Mortar behind the bricks, then the bricks.
    Dice speckle(77);
    for (const Brick &b : bricks) {
        if (!present(b))
            continue;
        const QRectF cell = b.rect.adjusted(-kMortar, -kMortar, kMortar, kMortar);
        QLinearGradient mortar(0, cell.top(), 0, cell.bottom());
        mortar.setColorAt(0, kMortarColour);
        mortar.setColorAt(1, kMortarColour.darker(112));
        p.setPen(Qt::NoPen);
        p.setBrush(mortar);
        p.drawRect(cell);
    }
    for (const Brick &b : bricks) {
        if (!present(b))
            continue;
        QRectF rect = b.rect;
        if (bulge > 0) {
            // Just before it gives way the middle of the wall swells towards us.
            const QPointF away = rect.center() - BlastCentre;
            const qreal d = std::hypot(away.x(), away.y());
            if (d < 40)
                rect.translate(away / std::max(d, 1.0) * bulge * (1 - d / 40));
        }
        drawBrickFace(p, QPolygonF(rect), b.colour, rect);
        // Pits and grains of fired clay.
        for (int i = 0; i < 4; ++i) {
            const QPointF at(speckle.uniform(rect.left() + 1, rect.right() - 1),
                             speckle.uniform(rect.top() + 1, rect.bottom() - 1));
            p.setPen(Qt::NoPen);
            p.setBrush(faded(speckle.chance(0.5) ? b.colour.darker(140) : b.colour.lighter(135), 120));
            p.drawEllipse(at, 0.45, 0.45);
        }
    }
}

// ---------------------------------------------------------------- cracks

struct Crack {
    QPolygonF points;
    bool early;  // already there in the first moment of breaking
};

std::vector<Crack> buildCracks()
{
    Dice dice(4242);
    std::vector<Crack> cracks;
    constexpr int kMain = 9;
    for (int i = 0; i < kMain; ++i) {
        qreal heading = 2 * pi * (i + dice.uniform(-0.3, 0.3)) / kMain;
        const qreal reach = dice.uniform(34, 62);
        QPolygonF line{BlastCentre + QPointF(dice.uniform(-2, 2), dice.uniform(-2, 2))};
        qreal travelled = 0;
        while (travelled < reach) {
            const qreal step = dice.uniform(3.5, 7);
            heading += dice.uniform(-0.55, 0.55);
            line << line.back() + QPointF(std::cos(heading), std::sin(heading)) * step;
            travelled += step;
        }
        cracks.push_back({line, i % 2 == 0});
        // Side branches open up only as the wall is about to go.
        const int fork = int(line.size()) / 2;
        QPolygonF branch{line[fork]};
        qreal turn = heading + (dice.chance(0.5) ? 0.9 : -0.9);
        for (int k = 0; k < 4; ++k) {
            turn += dice.uniform(-0.5, 0.5);
            branch << branch.back() + QPointF(std::cos(turn), std::sin(turn)) * dice.uniform(3, 6);
        }
        cracks.push_back({branch, false});
    }
    return cracks;
}

void drawCracks(QPainter &p, const std::vector<Crack> &cracks, int stage)
{
    for (const Crack &crack : cracks) {
        if (stage < 2 && !crack.early)
            continue;
        // First cracks are short; they run on to full length a moment later.
        QPolygonF line = crack.points;
        if (stage < 2)
            line.resize(std::max<qsizetype>(2, line.size() * 5 / 10));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(faded(hex(0xffe0c0), 110), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line.translated(0.6, 0.7));
        p.setPen(QPen(hex(0x2c130c), stage < 2 ? 1.0 : 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line);
        if (stage >= 2) {
            // The blast already burns behind the wall: its light shows through the cracks.
            QRadialGradient heat(BlastCentre, 36);
            heat.setColorAt(0, hex(0xffffff));
            heat.setColorAt(0.4, hex(0xffe070));
            heat.setColorAt(1, faded(hex(0xff9a30), 0));
            p.setPen(QPen(QBrush(heat), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(line);
        }
    }
}

// ---------------------------------------------------------------- flying pieces

constexpr qreal kBurstEnd = 0.35;  // share of the flight spent thrown outwards, before falling

struct Shard {
    QPolygonF shape;  // around its own centre
    QColor colour;
    QPointF start;  // centre while still part of the wall
    QPointF fling;  // how far the blast throws it
    QPointF rest;  // where it comes to lie
    qreal fall = 0.4;  // share of the flight spent falling
    qreal turn = 0;  // degrees turned on the way
    bool brick = true;  // a brick fragment rather than a chip of mortar
    bool lost = false;  // thrown clean out of the picture, never to land in it

    QPointF at(qreal t) const
    {
        if (t <= 0)
            return start;
        const qreal burst = std::min(t / kBurstEnd, 1.0);
        const QPointF top = start + fling * (1 - (1 - burst) * (1 - burst));
        if (t <= kBurstEnd)
            return top;
        const qreal u = std::min((t - kBurstEnd) / fall, 1.0);
        // Drifting sideways at an even pace while gravity takes over.
        return {top.x() + (rest.x() - top.x()) * u, top.y() + (rest.y() - top.y()) * u * u};
    }
    qreal angle(qreal t) const { return turn * std::clamp(t / (kBurstEnd + fall), 0.0, 1.0); }
};

constexpr qreal kPileMiddle = kWallLeft + 64;
constexpr qreal kPileHalfWidth = 66;
constexpr qreal kPileHeight = 34;  // the heap stays well below mokemoke's height
constexpr qreal kPileBase = 169;

qreal pileHeight(qreal x)
{
    const qreal k = (x - kPileMiddle) / kPileHalfWidth;
    return k * k >= 1 ? 0 : kPileHeight * std::pow(1 - k * k, 0.9);
}

QPolygonF jitter(const QPolygonF &shape, Dice &dice, qreal amount)
{
    QPolygonF out;
    for (const QPointF &point : shape)
        out << point + QPointF(dice.uniform(-amount, amount), dice.uniform(-amount, amount));
    return out;
}

QPolygonF centred(const QPolygonF &shape, QPointF &centre)
{
    centre = shape.boundingRect().center();
    return shape.translated(-centre);
}

std::vector<Shard> buildShards(const std::vector<Brick> &bricks)
{
    Dice dice(9001);
    std::vector<Shard> shards;
    const auto launch = [&](Shard shard, qreal strength) {
        QPointF away = shard.start - BlastCentre;
        const qreal d = std::max(std::hypot(away.x(), away.y()), 4.0);
        away /= d;
        const bool lost = dice.chance(0.18);
        shard.lost = lost;
        const qreal reach = (lost ? dice.uniform(150, 230) : dice.uniform(30, 75)) * strength;
        shard.fling = QPointF(away.x(), away.y() - 0.55) * reach;
        shard.fling.setY(std::min(shard.fling.y(), -12.0));  // nothing is blown into the ground
        const QPointF top = shard.start + shard.fling;
        if (lost) {
            shard.rest = top + shard.fling * 0.8 + QPointF(0, 300);
        } else {
            // Most pieces end up on the heap, a few scatter over the grass around it.
            const qreal x = dice.chance(0.85) ? kPileMiddle + dice.bell(kPileHalfWidth * 0.95) + away.x() * 6
                                              : std::clamp(top.x() + dice.bell(20), 136.0, 298.0);
            shard.rest = QPointF(x, kPileBase - pileHeight(x) * dice.uniform(0.55, 1.0) + dice.uniform(-1.5, 2.5));
        }
        shard.fall = dice.uniform(0.3, 0.5);
        shard.turn = dice.uniform(-1, 1) * dice.uniform(120, 560);
        shards.push_back(shard);
    };

    for (const Brick &b : bricks) {
        if (survives(b))
            continue;
        const QRectF r = b.rect;
        // Each brick breaks in two or three along rough lines.
        const int parts = dice.chance(0.35) ? 3 : 2;
        std::vector<qreal> cuts{r.left()};
        for (int k = 1; k < parts; ++k)
            cuts.push_back(r.left() + r.width() * (k + dice.uniform(-0.25, 0.25)) / parts);
        cuts.push_back(r.right());
        std::vector<QPolygonF> seams;
        for (qreal cut : cuts) {
            const bool edge = cut == r.left() || cut == r.right();
            const qreal slant = edge ? 0 : dice.uniform(-2.5, 2.5);
            seams.push_back(QPolygonF{QPointF(cut + slant, r.top()),
                                      QPointF(cut + (edge ? 0 : dice.uniform(-1.5, 1.5)), r.center().y()),
                                      QPointF(cut - slant, r.bottom())});
        }
        for (int k = 0; k < parts; ++k) {
            QPolygonF piece;
            for (const QPointF &point : seams[k])
                piece << point;
            for (auto it = seams[k + 1].rbegin(); it != seams[k + 1].rend(); ++it)
                piece << *it;
            Shard shard;
            shard.shape = centred(jitter(piece, dice, 0.5), shard.start);
            shard.colour = b.colour;
            shard.brick = true;
            launch(shard, 1.0);
        }
    }
    // Chips of brick and mortar from the heart of the blast.
    for (int i = 0; i < 70; ++i) {
        const qreal size = dice.uniform(1.2, 3.2);
        Shard chip;
        chip.shape = jitter(
            QPolygonF{QPointF(-size, -size * 0.6), QPointF(size, -size * 0.4), QPointF(size * 0.2, size * 0.8)}, dice,
            size * 0.3);
        chip.start = BlastCentre + QPointF(dice.bell(32), dice.bell(26));
        chip.colour = dice.chance(0.55) ? hex(0xb4523a).darker(int(dice.uniform(95, 130))) : kMortarColour.darker(110);
        chip.brick = false;
        launch(chip, 1.4);
    }
    // Lower pieces are nearer the viewer once they lie on the heap.
    std::stable_sort(shards.begin(), shards.end(),
                     [](const Shard &a, const Shard &b) { return a.rest.y() < b.rest.y(); });
    return shards;
}

void drawShards(QPainter &p, const std::vector<Shard> &shards, qreal t)
{
    for (const Shard &shard : shards) {
        const QPointF at = shard.at(t);
        if ((shard.lost && t >= kBurstEnd + shard.fall) || at.y() > kPictureHeight + 10 || at.x() < -10
            || at.x() > kPictureWidth + 10)
            continue;
        p.save();
        p.translate(at);
        p.rotate(shard.angle(t));
        const QRectF box = shard.shape.boundingRect();
        if (shard.brick) {
            drawBrickFace(p, shard.shape, shard.colour, box);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(shard.colour);
            p.drawPolygon(shard.shape);
        }
        p.restore();
    }
}

// ---------------------------------------------------------------- blast and dust

void drawGlow(QPainter &p, QPointF centre, qreal radius, qreal strength)
{
    if (strength <= 0)
        return;
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, faded(hex(0xffffff), int(255 * strength)));
    glow.setColorAt(0.18, faded(hex(0xfff3b0), int(235 * strength)));
    glow.setColorAt(0.45, faded(hex(0xffb44a), int(130 * strength)));
    glow.setColorAt(1, faded(hex(0xff8a30), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius, radius);
}

void drawRays(QPainter &p, QPointF centre, qreal length, qreal strength)
{
    Dice dice(313);
    QPainterPath rays;
    constexpr int kSpikes = 14;
    for (int i = 0; i < kSpikes; ++i) {
        const qreal a = 2 * pi * (i + dice.uniform(-0.2, 0.2)) / kSpikes;
        const qreal reach = length * dice.uniform(0.55, 1.0);
        const qreal half = 0.07;
        rays.moveTo(centre + QPointF(std::cos(a - half), std::sin(a - half)) * 8);
        rays.lineTo(centre + QPointF(std::cos(a), std::sin(a)) * reach);
        rays.lineTo(centre + QPointF(std::cos(a + half), std::sin(a + half)) * 8);
        rays.closeSubpath();
    }
    QRadialGradient fill(centre, length);
    fill.setColorAt(0, faded(hex(0xffffff), int(230 * strength)));
    fill.setColorAt(0.5, faded(hex(0xffe27a), int(150 * strength)));
    fill.setColorAt(1, faded(hex(0xffb040), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(rays);
}

// The whole scene lit by the blast.
void washWithLight(QPainter &p, qreal strength)
{
    if (strength <= 0)
        return;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillRect(QRectF(0, 0, kPictureWidth, kPictureHeight), faded(hex(0xffd9a0), int(60 * strength)));
    p.restore();
}

struct Puff {
    QPointF origin, drift;
    qreal radius, tone;
};

std::vector<Puff> buildPuffs()
{
    Dice dice(555);
    std::vector<Puff> puffs;
    for (int i = 0; i < 22; ++i) {
        const qreal a = dice.uniform(0, 2 * pi);
        const qreal r = dice.uniform(0, 22);
        const QPointF origin = BlastCentre + QPointF(std::cos(a) * r, std::sin(a) * r * 0.8 + 8);
        const QPointF drift(std::cos(a) * dice.uniform(20, 55), std::sin(a) * dice.uniform(10, 30) - 10);
        puffs.push_back({origin, drift, dice.uniform(9, 17), dice.uniform(0, 1)});
    }
    return puffs;
}

void drawPuff(QPainter &p, QPointF centre, qreal rx, qreal ry, const QColor &colour, qreal strength)
{
    QRadialGradient soft(QPointF(0, 0), 1);
    soft.setColorAt(0, faded(colour, int(200 * strength)));
    soft.setColorAt(0.55, faded(colour, int(150 * strength)));
    soft.setColorAt(1, faded(colour, 0));
    p.save();
    p.translate(centre);
    p.scale(rx, ry);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawEllipse(QPointF(0, 0), 1, 1);
    p.restore();
}

const QColor kDustLight = hex(0xe2d3bd);
const QColor kDustDark = hex(0xa58f7b);

void drawDust(QPainter &p, const std::vector<Puff> &puffs, qreal t, qreal strength)
{
    if (strength <= 0)
        return;
    for (const Puff &puff : puffs) {
        const qreal grow = 0.45 + 1.1 * t;
        const QPointF at = puff.origin + puff.drift * t;
        drawPuff(p, at, puff.radius * grow, puff.radius * grow * 0.85, blend(kDustLight, kDustDark, puff.tone),
                 strength * 0.8);
    }
}

// Dust that has sunk to the ground and hangs low over the heap.
void drawHaze(QPainter &p, qreal strength)
{
    if (strength <= 0)
        return;
    Dice dice(808);
    for (int i = 0; i < 16; ++i) {
        const qreal x = kPileMiddle + dice.bell(kPileHalfWidth + 20);
        const QPointF at(x, kPileBase - pileHeight(x) * 0.6 - dice.uniform(0, 10));
        drawPuff(p, at, dice.uniform(14, 28), dice.uniform(7, 12), blend(kDustLight, kDustDark, dice.uniform(0, 0.6)),
                 strength * 0.7);
    }
}

// The heap the fallen wall leaves, under the pieces lying on it.
void drawMound(QPainter &p, qreal formed)
{
    if (formed <= 0)
        return;
    Dice dice(2024);
    QPainterPath mound(QPointF(kPileMiddle - kPileHalfWidth, kPileBase + 1));
    for (qreal x = kPileMiddle - kPileHalfWidth; x <= kPileMiddle + kPileHalfWidth; x += 3)
        mound.lineTo(x, kPileBase - pileHeight(x) * 0.85 * formed + dice.uniform(-0.8, 0.8));
    mound.lineTo(kPileMiddle + kPileHalfWidth, kPileBase + 1);
    mound.closeSubpath();
    QLinearGradient earth(0, kPileBase - kPileHeight, 0, kPileBase);
    earth.setColorAt(0, hex(0xa3674f));
    earth.setColorAt(1, hex(0x6a4034));
    p.setPen(QPen(hex(0x4e3026), 0.6));
    p.setBrush(earth);
    p.drawPath(mound);
    p.save();
    p.setClipPath(mound);
    for (int i = 0; i < 260; ++i) {
        const QPointF at(kPileMiddle + dice.bell(kPileHalfWidth), kPileBase - dice.uniform(0, kPileHeight));
        p.setPen(Qt::NoPen);
        p.setBrush(faded(dice.chance(0.4) ? kMortarColour : hex(0xc0604a).darker(int(dice.uniform(90, 140))), 190));
        p.drawEllipse(at, dice.uniform(0.5, 1.6), dice.uniform(0.4, 1.0));
    }
    p.restore();
}

// ---------------------------------------------------------------- scenes

const QPointF HeroAtWall(80, kFootLine);  // same spot in every picture of the wall scene
constexpr qreal kHeroHeight = 86;

// 02 to 09: the wall, its breaking and what is left.
struct BreakMoment {
    int cracks;  // 0 none, 1 the first, 2 spread
    qreal bulge;  // pixels the middle swells before it bursts
    qreal flight;  // below 0 still standing; 0 to 1 from the burst to rest
    qreal flash;  // strength of the blast's light
    qreal dust;  // billowing clouds
    qreal haze;  // dust sinking over the ground
    qreal mound;  // how much of the heap has formed
    bool proud;
};

constexpr std::array<BreakMoment, 8> kMoments{{
    {0, 0.0, -1.0, 0.00, 0.00, 0.00, 0.0, false},  // the wall, whole
    {1, 0.0, -1.0, 0.00, 0.00, 0.00, 0.0, false},  // first cracks
    {2, 1.4, -1.0, 0.70, 0.00, 0.00, 0.0, false},  // cracks run, light breaks through
    {2, 0.0, 0.07, 1.00, 0.35, 0.00, 0.0, false},  // the burst
    {2, 0.0, 0.30, 0.35, 1.00, 0.10, 0.0, false},  // pieces fly on, dust billows
    {2, 0.0, 0.60, 0.00, 0.70, 0.40, 0.35, false},  // pieces fall
    {2, 0.0, 0.86, 0.00, 0.25, 0.85, 0.8, false},  // the dust settles
    {2, 0.0, 1.00, 0.00, 0.00, 0.20, 1.0, true},  // a heap of rubble
}};

struct WallScene {
    std::vector<Brick> bricks = buildWall();
    std::vector<Crack> cracks = buildCracks();
    std::vector<Shard> shards = buildShards(bricks);
    std::vector<Puff> puffs = buildPuffs();
};

void drawWallScene(QPainter &p, const WallScene &scene, const BreakMoment &m, const Landscape &land, const Pose &hero)
{
    drawLandscape(p, land, 31);
    const bool broken = m.flight >= 0;
    drawWall(p, scene.bricks, broken, m.bulge);
    if (m.cracks > 0) {
        p.save();
        if (broken) {
            // Only the cracks that ran into the stump are left to see.
            QPainterPath stump;
            for (const Brick &b : scene.bricks) {
                if (survives(b))
                    stump.addRect(b.rect);
            }
            p.setClipPath(stump);
        }
        drawCracks(p, scene.cracks, m.cracks);
        p.restore();
    }
    if (!broken && m.flash > 0) {
        // Light leaks out of the widening cracks.
        drawGlow(p, BlastCentre, 46, m.flash);
        drawRays(p, BlastCentre, 60, m.flash * 0.8);
    }
    drawMound(p, m.mound);
    if (broken) {
        drawGlow(p, BlastCentre, 40 + 130 * m.flash, m.flash);
        if (m.flash > 0.5)
            drawRays(p, BlastCentre, 150, m.flash);
        drawShards(p, scene.shards, m.flight);
    }
    drawHaze(p, m.haze);
    drawCreature(p, hero, kDayFur);
    if (m.proud)
        drawPride(p, hero);
    drawDust(p, scene.puffs, std::max(m.flight, 0.0), m.dust);
    washWithLight(p, m.flash);
}

Pose heroAtWall(const BreakMoment &m)
{
    Pose pose{HeroAtWall, kHeroHeight};
    if (m.proud) {
        // Chest out, arms up: look at that.
        pose.lean = -4;
        pose.raiseLeft = 108;
        pose.raiseRight = 108;
        pose.stretch = 1.04;
    } else {
        // Showing off the wall with one arm.
        pose.raiseRight = 70;
        pose.raiseLeft = 8;
    }
    return pose;
}

QFont titleFont(int pixelSize)
{
    QFont font;
    // IPA fonts ship on most Linux desktops; the rest cover Windows and macOS.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("IPA Pゴシック"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP"),
                      QStringLiteral("Yu Gothic"), QStringLiteral("Meiryo"), QStringLiteral("MS PGothic"),
                      QStringLiteral("Hiragino Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

void drawTitle(QPainter &p)
{
    Dice dice(100);
    QLinearGradient wash(0, 0, 0, kPictureHeight);
    wash.setColorAt(0, hex(0xfff3e0));
    wash.setColorAt(0.6, hex(0xfde6d6));
    wash.setColorAt(1, hex(0xc6e0f4));  // runs on into the caption strip below
    p.fillRect(QRectF(0, 0, kPictureWidth, kPictureHeight), wash);

    // Floating fluff, like seeds in the air.
    for (int i = 0; i < 26; ++i) {
        const QPointF at(dice.uniform(0, kPictureWidth), dice.uniform(0, kPictureHeight));
        const qreal r = dice.uniform(3, 14);
        QRadialGradient fluff(at, r);
        fluff.setColorAt(0, faded(Qt::white, int(dice.uniform(90, 170))));
        fluff.setColorAt(1, faded(Qt::white, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(fluff);
        p.drawEllipse(at, r, r);
    }

    const QString mokemoke = QStringLiteral("もけもけ");
    const QString nefu = QStringLiteral("ねふ");
    const QFont font = titleFont(46);
    QPainterPath first, second;
    first.addText(0, 0, font, mokemoke);
    second.addText(first.boundingRect().right() + 2, 0, font, nefu);
    QPainterPath whole = first;
    whole.addPath(second);
    const QRectF box = whole.boundingRect();
    const QPointF shift = QPointF(kPictureWidth / 2.0, 78) - box.center();
    first.translate(shift);
    second.translate(shift);
    whole.translate(shift);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 50, 30, 60), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(whole.translated(2, 3));
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(whole);
    p.setPen(QPen(hex(0x6a3419), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(whole);

    QLinearGradient warm(0, box.top() + shift.y(), 0, box.bottom() + shift.y());
    warm.setColorAt(0, hex(0xffd9a0));
    warm.setColorAt(1, hex(0xe9893c));
    QLinearGradient cool(0, box.top() + shift.y(), 0, box.bottom() + shift.y());
    cool.setColorAt(0, hex(0xd9ecfb));
    cool.setColorAt(1, hex(0x7ba7d6));
    p.setPen(QPen(hex(0x6a3419), 0.6));
    p.setBrush(warm);
    p.drawPath(first);
    p.setBrush(cool);
    p.drawPath(second);
    // A gloss across the top of the letters.
    p.save();
    p.setClipRect(QRectF(0, 0, kPictureWidth, box.top() + shift.y() + box.height() * 0.42));
    p.setPen(Qt::NoPen);
    p.setBrush(faded(Qt::white, 80));
    p.drawPath(whole);
    p.restore();

    // mokemoke himself, small, on a tuft of grass.
    drawGroundPool(p, QPointF(150, 186), 46, 46, 0.28,
                   {{0, hex(0x9fd27a)}, {0.7, faded(hex(0x9fd27a), 160)}, {1, faded(hex(0x9fd27a), 0)}});
    drawCreature(p, Pose{QPointF(150, 184), 54, -5, 20, 110, 1.0}, kDayFur);
}

void drawStoryteller(QPainter &p)
{
    drawLandscape(p, kDaytime, 11);
    drawCreature(p, Pose{QPointF(150, 178), 112, 0, 12, 12, 1.0}, kDayFur);
}

void drawFidget(QPainter &p, const WallScene &scene, int side)
{
    BreakMoment after = kMoments.back();
    after.haze = 0;
    after.proud = false;
    // Shifting from foot to foot in the silence, one arm lifting a little.
    Pose pose{HeroAtWall, kHeroHeight};
    pose.lean = 6 * side;
    pose.raiseLeft = side < 0 ? 22 : 0;
    pose.raiseRight = side > 0 ? 22 : 0;
    pose.stretch = 0.97;
    drawWallScene(p, scene, after, kEvening, pose);
}

void drawNightScene(QPainter &p)
{
    drawLandscape(p, kNight, 57);
    Dice dice(58);
    for (int i = 0; i < 90; ++i) {
        const QPointF at(dice.uniform(0, kPictureWidth), std::pow(dice.uniform(0, 1), 1.4) * (kHorizon - 20));
        const qreal bright = dice.uniform(0.2, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(hex(0xdfe6ff), int(200 * bright * bright)));
        p.drawEllipse(at, 0.35 + 0.5 * bright, 0.35 + 0.5 * bright);
    }
    // A faint moonlit patch of ground around him, the rest is dark.
    drawGroundPool(p, QPointF(150, 168), 60, 60, 0.22, {{0, faded(hex(0x3a4878), 90)}, {1, faded(hex(0x3a4878), 0)}});
    drawCreature(p, Pose{QPointF(150, 168), 38, 3, 0, 0, 0.96}, kNightFur, false);

    QRadialGradient vignette(QPointF(150, 120), 190);
    vignette.setColorAt(0.5, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(QRectF(0, 0, kPictureWidth, kPictureHeight), vignette);
}

}  // namespace

void assetgen::writePictures(const std::filesystem::path &cgDir)
{
    const WallScene wall;
    using Draw = std::function<void(QPainter &)>;
    // Each picture with what it shows, for those who hear the story read out:
    // one sentence that says what the drawing below it draws.
    struct Picture {
        Draw draw;
        const char *shows;
    };
    std::vector<Picture> pictures{
        {drawTitle, "「もけもけねふ」の題字の下で、小さなもけもけが草の上に立っている絵。"},
        {drawStoryteller, "晴れた草原に、顔の見えないもけもけが大きく立っている絵。"},
    };
    // The wall's moments, in the order of kMoments.
    constexpr const char *kWallShows[] = {
        "昼の野原で、もけもけが片手を上げてレンガの壁を指している絵。",
        "もけもけの横のレンガの壁に、ひびが入り始めた絵。",
        "ひびが広がったレンガの壁がふくらみ、すき間から光がもれている絵。",
        "まぶしい光とともに、レンガの壁がはじけ飛んだ絵。",
        "レンガのかけらが飛び散り、土けむりがもくもくと立ちのぼる絵。",
        "レンガのかけらが地面に落ち、土けむりが広がっていく絵。",
        "土けむりが静まり、がれきが積もっていく絵。",
        "がれきの山の横で、もけもけが両手を上げて胸を張っている絵。",
    };
    static_assert(std::size(kWallShows) == kMoments.size());
    for (std::size_t i = 0; i < kMoments.size(); ++i) {
        const BreakMoment m = kMoments[i];
        pictures.push_back(
            {[&wall, m](QPainter &p) { drawWallScene(p, wall, m, kDaytime, heroAtWall(m)); }, kWallShows[i]});
    }
    pictures.push_back({[&wall](QPainter &p) { drawFidget(p, wall, -1); },
                        "夕暮れのがれきの山の横で、もけもけが左手を少し上げて体を揺らしている絵。"});
    pictures.push_back({[&wall](QPainter &p) { drawFidget(p, wall, 1); },
                        "夕暮れのがれきの山の横で、もけもけが右手を少し上げて体を揺らしている絵。"});
    pictures.push_back({drawNightScene, "星の出た暗い夜の野原に、もけもけがひとりで立っている絵。"});

    std::string descriptions;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Canvas canvas;
        pictures[i].draw(canvas.painter());
        const std::string name = (i < 10 ? "0" : "") + std::to_string(i) + ".bmp";
        canvas.save(cgDir / name);
        descriptions += name + "\t" + pictures[i].shows + "\n";
    }
    const std::filesystem::path file = cgDir / "descriptions.txt";
    std::ofstream out(file, std::ios::binary);
    out << descriptions;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void assetgen::writeIcons(const std::filesystem::path &iconDir)
{
    const auto writeTo = [&](const std::string &folderName, const std::string &name, const QByteArray &bytes) {
        const std::filesystem::path folder = iconDir / folderName;
        const std::filesystem::path file = folder / name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.constData(), bytes.size());
        out.close();
        if (error || !out)
            throw std::runtime_error("cannot write icon " + file.string());
    };
    for (const int size : kIconSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!appIconImage(size).save(&buffer, "PNG"))
            throw std::runtime_error("cannot encode the icon at " + std::to_string(size));
        writeTo(std::to_string(size) + "x" + std::to_string(size), "mokemoke.png", png);
    }
    writeTo("scalable", "mokemoke.svg", appIconSvg());
}
