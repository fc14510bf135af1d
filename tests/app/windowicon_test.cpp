// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>

#include "app/windowicon.h"

namespace {

QList<int> sizesOf(const QIcon &icon)
{
    QList<int> sizes;
    for (const QSize &size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes << size.width();
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

const QList<int> kSmall{16, 32};
const QList<int> kEvery{16, 32, 48, 64, 128};

}  // namespace

// The small sizes at once; the large ones only after the first window has
// painted its first frame, and then for every window without its own icon.
TEST(WindowIcon, TheLargeSizesComeAfterTheFirstFrame)
{
    windowicon::setUp(*qApp);
    EXPECT_EQ(sizesOf(QApplication::windowIcon()), kSmall);
    // No window, no frame: the icon stays as it is.
    QCoreApplication::processEvents();
    EXPECT_EQ(sizesOf(QApplication::windowIcon()), kSmall);

    QWidget window;
    window.resize(100, 80);
    EXPECT_EQ(sizesOf(window.windowIcon()), kSmall) << "the window maps with the small sizes";
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([] { return sizesOf(QApplication::windowIcon()) == kEvery; }))
        << "the large sizes never came";
    EXPECT_EQ(sizesOf(window.windowIcon()), kEvery);

    // A window shown later (a box) has every size as it maps.
    QWidget box;
    EXPECT_EQ(sizesOf(box.windowIcon()), kEvery);
}
