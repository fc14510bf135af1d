// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "render/scene.h"

namespace {

// Checks render::composite, which draws a picture into a scene in place, by comparing the scene's
// size, format and pixels afterwards with solid images from filled() or with a crop of the source.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

TEST(Composite, AnEmptySceneBecomesWhiteAtTheSceneSize)
{
    // A null scene gets its size and format from composite itself; the far corner (299, 199) shows
    // that the white reaches the end.
    QImage scene;
    render::composite(scene, QImage());
    ASSERT_EQ(scene.size(), QSize(300, 200));
    EXPECT_EQ(scene.format(), QImage::Format_RGB888);
    EXPECT_EQ(scene.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(scene.pixelColor(299, 199), QColor(Qt::white));
}

TEST(Composite, NoBackgroundLeavesTheSceneAsItWas)
{
    QImage scene = filled(300, 200, Qt::blue);
    render::composite(scene, QImage());
    EXPECT_EQ(scene, filled(300, 200, Qt::blue));
}

TEST(Composite, ASmallerPictureReplacesOnlyItsOwnArea)
{
    QImage scene = filled(300, 200, Qt::blue);
    // The picture is RGB32 and the scene RGB888, so the pixels have to be converted on the way.
    render::composite(scene, filled(120, 80, Qt::red, QImage::Format_RGB32));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QColor expected = (x < 120 && y < 80) ? QColor(Qt::red) : QColor(Qt::blue);
            ASSERT_EQ(scene.pixelColor(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Composite, ALargerPictureShowsItsTopLeft)
{
    QImage picture(400, 300, QImage::Format_RGB888);
    // Red follows x and green follows y, so a crop taken from another offset would not compare
    // equal.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
    QImage scene = filled(300, 200, Qt::blue);
    render::composite(scene, picture);
    ASSERT_EQ(scene.size(), QSize(300, 200));
    EXPECT_EQ(scene, picture.copy(0, 0, 300, 200));
}

}  // namespace
