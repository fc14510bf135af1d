// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <string>

#include "render/scaledpicture.h"

namespace {

// A picture whose every pixel has a colour of its own.
QImage distinct(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 7 % 256, y * 11 % 256, (x + y) * 13 % 256));
    return image;
}

TEST(ScaledPicture, WholeFactorsGiveExactBlocks)
{
    const QImage picture = distinct(30, 20);
    for (int zoom : {2, 3, 4}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        const QImage scaled = render::scaledPicture(picture, zoom);
        ASSERT_EQ(scaled.size(), picture.size() * zoom);
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x)
                ASSERT_EQ(scaled.pixel(x, y), picture.pixel(x / zoom, y / zoom)) << x << "," << y;
    }
}

TEST(ScaledPicture, AWholeProductOfFractionsIsStillWhole)
{
    // Zoom 2 on a screen scaled by 1.5 is 3 device pixels a pixel.
    const QImage picture = distinct(10, 10);
    EXPECT_EQ(render::scaledPicture(picture, 2 * 1.5), render::enlargedByBlocks(picture, 3));
    EXPECT_EQ(render::scaledPicture(picture, 0.1 * 30), render::enlargedByBlocks(picture, 3));
}

TEST(ScaledPicture, AtOneOrBelowThePictureIsUnchanged)
{
    const QImage picture = distinct(10, 10);
    EXPECT_EQ(render::scaledPicture(picture, 1.0), picture);
    EXPECT_EQ(render::scaledPicture(picture, 0.5), picture);
    EXPECT_TRUE(render::scaledPicture(QImage(), 2.0).isNull());
}

// At a fractional factor every picture pixel covers the same amount of the
// screen, and its edges blend into at most one device pixel on each side.
// Thin black lines on white show it: the darkness of the device pixels around
// each line adds up to the factor, where nearest-neighbour alone would make
// the lines one and two device pixels wide by turns.
TEST(ScaledPicture, FractionalFactorsGiveEveryPixelTheSameSize)
{
    constexpr int kGap = 4;  // a black column, then three white ones
    QImage picture(40, 8, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, x % kGap == 0 ? Qt::black : Qt::white);
    for (qreal factor : {1.25, 1.5, 1.75, 2.5}) {
        SCOPED_TRACE("factor " + std::to_string(factor));
        const QImage scaled = render::scaledPicture(picture, factor);
        ASSERT_EQ(scaled.size(), QSize(int(std::lround(40 * factor)), int(std::lround(8 * factor))));
        const int row = scaled.height() / 2;
        for (int line = 0; line < picture.width(); line += kGap) {
            SCOPED_TRACE("the line at column " + std::to_string(line));
            // The device pixels from the middle of the white pixel before the
            // line to the middle of the one after it.
            const int from = std::max(0, int((line - 0.5) * factor));
            const int to = std::min(scaled.width(), int(std::ceil((line + 1.5) * factor)));
            double darkness = 0.0;
            int blended = 0;
            for (int x = from; x < to; ++x) {
                const int grey = qGray(scaled.pixel(x, row));
                darkness += 1.0 - grey / 255.0;
                blended += grey > 8 && grey < 247;
            }
            EXPECT_NEAR(darkness, factor, 0.05);
            EXPECT_LE(blended, 2);
        }
    }
}

}  // namespace
