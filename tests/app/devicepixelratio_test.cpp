// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The window on a scaled desktop (QT_SCALE_FACTOR, which the test run sets:
// 1.25, 1.5, 1.75 and 2): the picture's pixels keep one size, and the
// caption stays bold. A program of its own, as the factor is fixed when the
// toolkit starts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

#include "app/application.h"
#include "app/confirmbox.h"
#include "app/errorbox.h"
#include "app/captionstrip.h"
#include "app/storywindow.h"
#include "tests/support/testprogramfolder.h"
#include "tests/app/openwindow.h"
#include "tests/app/sharpness.h"

namespace {

constexpr int kGap = 4;  // a black column, then three white ones

// Thin black lines on white: pixels of unequal sizes show as lines of
// unequal darkness.
QImage linesPicture()
{
    QImage image(300, 200, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, x % kGap == 0 ? Qt::black : Qt::white);
    return image;
}

TEST(FractionalScale, EveryPixelOfThePictureKeepsOneSizeAndSharpEdges)
{
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    if (!(ratio > 1.0) || ratio == std::floor(ratio))
        GTEST_SKIP() << "run with QT_SCALE_FACTOR set to a fraction, as the test run does";

    TestProgramFolder folder;
    TestProgramFolder::writePicture(folder.cg("00.bmp"), linesPicture());
    auto form = makeWindow(folder.programFolder());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_DOUBLE_EQ(form->devicePixelRatioF(), ratio);
    EXPECT_EQ(form->size(), QSize(302, 235)) << "the window's own size is in the desktop's scaled pixels";

    const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(shot.width(), int(300 * ratio));
    const int row = int(100 * ratio);
    for (int line = 0; line < 300; line += kGap) {
        SCOPED_TRACE("the line at picture column " + std::to_string(line));
        // From the middle of the white pixel before the line to the middle of
        // the one after it.
        const int from = std::max(0, int((line - 0.5) * ratio));
        const int to = int(std::ceil((line + 1.5) * ratio));
        double darkness = 0.0;
        int blended = 0;
        for (int x = from; x < to; ++x) {
            const int grey = qGray(shot.pixel(x, row));
            darkness += 1.0 - grey / 255.0;
            blended += grey > 8 && grey < 247;
        }
        // Nearest-neighbour alone would give lines of one and two device
        // pixels by turns: a darkness of 1 or 2.
        EXPECT_NEAR(darkness, ratio, 0.06);
        EXPECT_LE(blended, 2);
    }
}

// The caption's ink: its dark pixels, as the screen shows them.
int inkOf(CaptionStrip &strip)
{
    const QImage shot = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += qGray(shot.pixel(x, y)) < 128;
    return ink;
}

TEST(ScaledDesktop, TheCaptionIsBoldAtEveryZoom)
{
    // The window's face has no bold of its own. Made bolder by the font
    // renderer, it drew a quarter to a third more ink than the regular face
    // at a scale factor of 1.5 to 2 (and none more where Qt draws large
    // letters as outlines); at 1x, as on every scale now, half again as much.
    auto strip = [](bool bold) {
        auto caption = std::make_unique<CaptionStrip>(QStringLiteral("CLICK  > START もけもけ、ねふ。"));
        QFont font(StoryWindow::kDesignFontFamily);
        font.setPixelSize(15);
        font.setBold(bold);
        caption->setFont(font);
        caption->setWordWrap(true);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        caption->setPalette(palette);
        caption->setAutoFillBackground(true);
        return caption;
    };
    auto bold = strip(true), regular = strip(false);
    for (const int zoom : {1, 2, 3}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        for (CaptionStrip *caption : {bold.get(), regular.get()}) {
            caption->setZoom(zoom);
            caption->resize(QSize(301, 33) * zoom);
        }
        const int boldInk = inkOf(*bold), regularInk = inkOf(*regular);
        EXPECT_GT(boldInk, regularInk * 1.4) << "bold " << boldInk << ", regular " << regularInk;
    }
}

// The boxes' icons in the screen's own pixels: Qt's own were drawn at 1x and
// enlarged, blurred, on a scaled desktop; and so was the style's 32-pixel
// image, enlarged for the screen.
TEST(ScaledDesktop, TheBoxesIconsAreDrawnInTheScreensPixels)
{
    const qreal ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    if (!(ratio > 1.0))
        GTEST_SKIP() << "run with QT_SCALE_FACTOR set, as the test run does";
    struct Case {
        const char *name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the error box", [] { errorbox::show(QStringLiteral("読めません")); }},
        {"the information box", [] { errorbox::inform(QStringLiteral("初期化しました")); }},
        {"the reset question", [] { confirmbox::ask(QStringLiteral("よろしいですか？"), qApp, [](bool) {}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPixmap shown;
        QSize styleSize;
        // The box opens and returns: it is looked at, and closed, from a timer.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            shown = box->iconPixmap();
            const int metric = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
            styleSize = box->style()->standardIcon(QStyle::SP_MessageBoxQuestion).actualSize(QSize(metric, metric));
            box->done(0);
        });
        look.start(5);
        c.open();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 10'000));
        look.stop();
        ASSERT_FALSE(shown.isNull()) << "the box showed no icon";
        EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), ratio);
        // As large on the screen as the style's icon, in as many pixels as the screen has there.
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), styleSize);
        EXPECT_EQ(shown.size(), (QSizeF(styleSize) * ratio).toSize());
        // And drawn in them: sharp edges, which a 1x image enlarged has none of.
        EXPECT_GE(sharpSteps(shown.toImage()), shown.width() / 4);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // Nothing of the user's: settings in a folder of this run's own, no
    // display, no speakers.
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    return RUN_ALL_TESTS();
}
