// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The zoom and full screen through the real window: its keys and wheel, its
// size, and the pixels it draws.

#include <gtest/gtest.h>

#include <QFile>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/support/filebytes.h"
#include "tests/support/frameclock.h"
#include "tests/app/modalbox.h"
#include "app/picturebox.h"
#include "tests/support/testprogramfolder.h"
#include "tests/app/openwindow.h"
#include "tests/app/windowfixture.h"
#include "render/zoomsetting.h"
#include "app/windowgeometry.h"

namespace {

constexpr QSize kClientSize{302, 235};
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

// A title picture whose every pixel differs from its neighbours: a pixel out
// of place at any zoom shows.
QImage patternPicture()
{
    QImage image(300, 200, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x ^ y) % 256));
    return image;
}

// Pixels of `shot` in the picture's area at `origin` that are not the
// picture's pixel enlarged into a zoom x zoom block.
int pixelsOffTheBlocks(const QImage &shot, QPoint origin, const QImage &picture, int zoom)
{
    int off = 0;
    for (int y = 0; y < picture.height() * zoom; ++y)
        for (int x = 0; x < picture.width() * zoom; ++x)
            off += shot.pixel(origin.x() + x, origin.y() + y) != picture.pixel(x / zoom, y / zoom);
    return off;
}

class ZoomWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        TestProgramFolder::writePicture(folder.cg("00.bmp"), picture);
    }

    static QString settingsFile() { return render::ZoomSetting::userFile(); }
    // Whether the settings file came to hold `bytes`: the zoom is written
    // once it has been still for a moment.
    static bool settingsBecome(const std::string &bytes)
    {
        return QTest::qWaitFor([&] { return bytesIfAny(settingsFile().toStdString()) == bytes; }, 10'000);
    }
    static void storeSettings(const std::string &bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(settingsFile().toStdString()).parent_path());
        writeBytes(settingsFile().toStdString(), bytes);
    }

    OpenWindow open()
    {
        auto form = WindowFixture::open();
        // The window settles its size and place at the next turn of the loop.
        QTest::qWait(20);
        return form;
    }

    static void key(StoryWindow &form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(&form, key, modifiers);
        QTest::qWait(10);
    }

    static void wheel(StoryWindow &form, int angle, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        ::wheel(form, QPointF(100, 100), angle, modifiers);
    }

    static QImage shot(StoryWindow &form) { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    const QImage picture = patternPicture().convertToFormat(QImage::Format_RGB32);
};

TEST_F(ZoomWindow, NothingStoredOpensTheWindowAsItAlwaysWas)
{
    auto form = open();
    EXPECT_EQ(::picture(*form).zoom(), 1);
    EXPECT_EQ(form->size(), kClientSize);
    EXPECT_EQ(pixelsOffTheBlocks(shot(*form), {0, 0}, picture, 1), 0);
    EXPECT_FALSE(QFile::exists(settingsFile())) << "opening wrote the settings";
}

TEST_F(ZoomWindow, EachZoomSizesTheWindowAndDrawsEveryPixelAsAnExactBlock)
{
    auto form = open();
    for (int zoom = 1; zoom <= 3; ++zoom) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        if (zoom > 1)
            key(*form, Qt::Key_Plus);
        EXPECT_EQ(::picture(*form).zoom(), zoom);
        EXPECT_EQ(form->size(), kClientSize * zoom);
        EXPECT_EQ(caption(*form).geometry(), QRect(0, 200 * zoom, 301 * zoom, 33 * zoom));
        const QImage seen = shot(*form);
        EXPECT_EQ(pixelsOffTheBlocks(seen, {0, 0}, picture, zoom), 0);
        // The margins right of the picture and below the strip stay the
        // window's white, zoomed too.
        EXPECT_EQ(seen.pixel(300 * zoom, 0), kWhite);
        EXPECT_EQ(seen.pixel(302 * zoom - 1, 199 * zoom), kWhite);
        EXPECT_EQ(seen.pixel(0, 233 * zoom), kWhite);
        EXPECT_EQ(seen.pixel(150 * zoom, 210 * zoom), qRgb(198, 224, 244)) << "the caption strip";
    }
    // The test screen (1024 x 768) holds no 4x: the zoom stays.
    key(*form, Qt::Key_Plus);
    EXPECT_EQ(::picture(*form).zoom(), 3);
    EXPECT_EQ(form->size(), kClientSize * 3);
    // Ctrl+= is the same key as Ctrl+Plus without Shift.
    key(*form, Qt::Key_Minus);
    key(*form, Qt::Key_Minus);
    key(*form, Qt::Key_Minus);
    EXPECT_EQ(::picture(*form).zoom(), 1) << "1x is the smallest";
    key(*form, Qt::Key_Equal);
    EXPECT_EQ(::picture(*form).zoom(), 2);
    key(*form, Qt::Key_0);
    EXPECT_EQ(::picture(*form).zoom(), 1);
    EXPECT_EQ(form->size(), kClientSize);
}

TEST_F(ZoomWindow, TheZoomIsReadBackAtTheNextStart)
{
    {
        auto form = open();
        key(*form, Qt::Key_Plus);
        key(*form, Qt::Key_Plus);
        EXPECT_TRUE(settingsBecome("[window]\nzoom=3\n")) << readBytes(settingsFile().toStdString());
    }
    {
        auto form = open();
        EXPECT_EQ(::picture(*form).zoom(), 3);
        EXPECT_EQ(form->size(), kClientSize * 3);
        EXPECT_EQ(pixelsOffTheBlocks(shot(*form), {0, 0}, picture, 3), 0);
        key(*form, Qt::Key_0);
        EXPECT_EQ(form->size(), kClientSize);
    }
    {
        auto form = open();
        EXPECT_EQ(::picture(*form).zoom(), 1);
        EXPECT_EQ(form->size(), kClientSize);
    }
}

TEST_F(ZoomWindow, AStoredZoomThatNoLongerFitsOpensAtTheLargestThatDoes)
{
    storeSettings("[window]\nzoom=7\n");
    {
        auto form = open();
        EXPECT_EQ(::picture(*form).zoom(), 3);
        EXPECT_EQ(form->size(), kClientSize * 3);
        // A key that changes nothing chooses nothing.
        key(*form, Qt::Key_Plus);
        EXPECT_EQ(::picture(*form).zoom(), 3);
    }
    // Kept for a larger screen, until the user chooses another zoom.
    EXPECT_EQ(readBytes(settingsFile().toStdString()), "[window]\nzoom=7\n");

    storeSettings("[window]\nzoom=big\n");
    auto form = open();
    EXPECT_EQ(::picture(*form).zoom(), 1);
    EXPECT_EQ(form->size(), kClientSize);
}

TEST_F(ZoomWindow, CtrlAndTheWheelZoomOneStepANotch)
{
    auto form = open();
    wheel(*form, 120);
    EXPECT_EQ(::picture(*form).zoom(), 2);
    // A touchpad sends a notch in parts.
    wheel(*form, 60);
    EXPECT_EQ(::picture(*form).zoom(), 2);
    wheel(*form, 60);
    EXPECT_EQ(::picture(*form).zoom(), 3);
    wheel(*form, -240);
    EXPECT_EQ(::picture(*form).zoom(), 1);
    // Without Ctrl the wheel does not zoom: it opens the caption history,
    // which has no line before the first click.
    wheel(*form, 120, Qt::NoModifier);
    EXPECT_EQ(::picture(*form).zoom(), 1);
    EXPECT_EQ(form.session->story().step(), 0);
    EXPECT_TRUE(settingsBecome("[window]\nzoom=1\n")) << readBytes(settingsFile().toStdString());
}

// The caption's ink: pixels that are neither the strip's colour nor near it.
struct Ink {
    int pixels = 0;
    std::vector<int> rows;  // the rows holding ink
    int rightmostOnLastLine = -1;
};

Ink inkOf(const QImage &strip)
{
    Ink ink;
    for (int y = 0; y < strip.height(); ++y) {
        bool any = false;
        for (int x = 0; x < strip.width(); ++x) {
            if (qGray(strip.pixel(x, y)) < 180) {
                ++ink.pixels;
                any = true;
            }
        }
        if (any)
            ink.rows.push_back(y);
    }
    // The last line: the rows after the last gap.
    int lastLineFrom = ink.rows.empty() ? 0 : ink.rows.back();
    for (std::size_t i = ink.rows.size(); i-- > 1;) {
        if (ink.rows[i] - ink.rows[i - 1] > 1)
            break;
        lastLineFrom = ink.rows[i - 1];
    }
    for (int y = lastLineFrom; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (qGray(strip.pixel(x, y)) < 180)
                ink.rightmostOnLastLine = std::max(ink.rightmostOnLastLine, x);
    return ink;
}

int lines(const Ink &ink)
{
    int n = ink.rows.empty() ? 0 : 1;
    for (std::size_t i = 1; i < ink.rows.size(); ++i)
        n += ink.rows[i] - ink.rows[i - 1] > 1;
    return n;
}

TEST_F(ZoomWindow, TheCaptionIsDrawnAtTheZoomedSizeAndBreaksWhereItBreaksAt1x)
{
    auto form = open();
    stepTo(form, 25);  // the longest line of the story
    const Ink at1 = inkOf(shot(*form).copy(0, 200, 301, 33));
    ASSERT_EQ(lines(at1), 2) << "the line wraps at 1x";

    key(*form, Qt::Key_Plus);
    const QImage strip2 = shot(*form).copy(0, 400, 602, 66);
    const Ink at2 = inkOf(strip2);
    EXPECT_EQ(lines(at2), 2);
    // The second line holds the same letters: it ends where it ends at 1x,
    // twice as far right, give or take the width of a stroke.
    EXPECT_NEAR(at2.rightmostOnLastLine, 2 * at1.rightmostOnLastLine, 8);
    // The letters are about four times the ink...
    EXPECT_NEAR(double(at2.pixels) / at1.pixels, 4.0, 1.2);
    // ...drawn at their size, not enlarged: the edges of the strokes fall on
    // odd pixels too, where an enlarged 1x caption is made of 2 x 2 blocks.
    int brokenBlocks = 0;
    for (int y = 0; y + 1 < strip2.height(); y += 2)
        for (int x = 0; x + 1 < strip2.width(); x += 2) {
            const QRgb p = strip2.pixel(x, y);
            brokenBlocks
                += strip2.pixel(x + 1, y) != p || strip2.pixel(x, y + 1) != p || strip2.pixel(x + 1, y + 1) != p;
        }
    EXPECT_GT(brokenBlocks, 100);
    EXPECT_EQ(caption(*form).font().pixelSize(), 15) << "the design font is kept";
}

TEST_F(ZoomWindow, APressAnywhereAdvancesAtEveryZoom)
{
    auto form = open();
    int expected = 0;
    for (int zoom = 1; zoom <= 3; ++zoom) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        if (zoom > 1)
            key(*form, Qt::Key_Plus);
        ASSERT_EQ(::picture(*form).zoom(), zoom);
        const QPoint spots[] = {
            {150 * zoom, 100 * zoom},  // the picture
            {299 * zoom + zoom - 1, 199 * zoom + zoom - 1},  // its last pixel
            {100 * zoom, 220 * zoom},  // the caption strip
            {302 * zoom - 1, 235 * zoom - 1},  // the corner of the margins
        };
        for (const QPoint &at : spots) {
            press(*form, at, expected % 2 ? Qt::RightButton : Qt::LeftButton);
            EXPECT_EQ(form.session->story().step(), ++expected) << at.x() << "," << at.y();
        }
    }
}

TEST_F(ZoomWindow, TheZoomAndFullScreenKeysDoNothingElse)
{
    auto form = open();
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("いいえ")));
    for (const auto &[k, modifiers] : {std::pair{Qt::Key_Plus, Qt::ControlModifier},
                                       {Qt::Key_Minus, Qt::ControlModifier},
                                       {Qt::Key_0, Qt::ControlModifier},
                                       {Qt::Key_F11, Qt::NoModifier},
                                       {Qt::Key_Escape, Qt::NoModifier},
                                       {Qt::Key_Escape, Qt::NoModifier}})
        key(*form, k, modifiers);
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(form.session->story().step(), 0);
    EXPECT_EQ(caption(*form).text(), QStringLiteral("CLICK  > START"));
    EXPECT_FALSE(form->isFullScreen());
}

TEST_F(ZoomWindow, FullScreenCentresTheSceneInTheWindowsColourOfTheMoment)
{
    auto form = open();
    key(*form, Qt::Key_Plus);
    const QRect windowed = form->geometry();
    key(*form, Qt::Key_F11, Qt::NoModifier);
    ASSERT_TRUE(form->isFullScreen());
    const QRect screen = form->screen()->geometry();
    EXPECT_EQ(form->geometry(), screen);
    // 1024 x 768 holds the picture and strip (301 x 233) three times.
    const QPoint origin(60, 34);
    EXPECT_EQ(::picture(*form).zoom(), 3);
    EXPECT_EQ(::picture(*form).mapTo(form.get(), QPoint(0, 0)), origin);
    // The zoom keys wait: full screen always shows the largest zoom.
    key(*form, Qt::Key_Minus);
    EXPECT_EQ(::picture(*form).zoom(), 3);

    struct Moment {
        int step;
        QRgb colour;
    };
    const Moment moments[] = {{0, kWhite}, {57, kBlack}, {77, kBlack}, {78, kWhite}};
    for (const Moment &m : moments) {
        SCOPED_TRACE("step " + std::to_string(m.step));
        stepTo(form, m.step);
        const QImage seen = shot(*form);
        ASSERT_EQ(seen.size(), screen.size());
        for (const QPoint corner : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 767), QPoint(1023, 767), QPoint(59, 400),
                                    QPoint(60 + 903, 400), QPoint(500, 33), QPoint(500, 34 + 699)})
            EXPECT_EQ(seen.pixel(corner), m.colour) << corner.x() << "," << corner.y();
        if (m.step == 0) {
            EXPECT_EQ(pixelsOffTheBlocks(seen, origin, picture, 3), 0);
        } else {
            const int shown = m.step >= 77 ? 1 : 12;
            EXPECT_EQ(QColor(seen.pixel(origin + QPoint(450, 300))), TestProgramFolder::colourOf(shown));
        }
    }
    key(*form, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(form->isFullScreen());
    EXPECT_EQ(form->geometry(), windowed) << "back where it was, at its zoom";
    EXPECT_EQ(::picture(*form).zoom(), 2);
    // F11 goes in and out again.
    key(*form, Qt::Key_F11, Qt::NoModifier);
    EXPECT_TRUE(form->isFullScreen());
    key(*form, Qt::Key_F11, Qt::NoModifier);
    EXPECT_FALSE(form->isFullScreen());
    EXPECT_EQ(form->size(), kClientSize * 2);
}

TEST_F(ZoomWindow, InFullScreenAPressAnywhereOnTheScreenAdvances)
{
    auto form = open();
    key(*form, Qt::Key_F11, Qt::NoModifier);
    ASSERT_TRUE(form->isFullScreen());
    const QPoint spots[] = {{0, 0}, {1023, 767}, {30, 400}, {512, 384}, {512, 34 + 650}, {1000, 10}};
    int expected = 0;
    for (const QPoint &at : spots) {
        press(*form, at);
        EXPECT_EQ(form.session->story().step(), ++expected) << at.x() << "," << at.y();
    }
}

}  // namespace

// The window's size and full screen where the window lives, through the same
// geometry the story's window uses, on a plain widget: under a window manager
// it is sized to the zoom; in a page it fills its screen from the first show
// and F11 is left to the browser.
TEST(WindowHosts, APageWindowFillsItsScreenAndLeavesFullScreenAndTheZoomToTheHost)
{
    constexpr QSize kScene{301, 233};
    struct Case {
        const char *name;
        WindowHost host;
        bool fixedSize;  // before it is shown
        bool fullScreenWhenShown;
        bool fullScreenAfterF11;
        bool zoomKeysOurs;
    };
    const Case cases[] = {
        {"under a window manager", WindowHost::windowManager(), true, false, true, true},
        {"in a page", WindowHost::page(), false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        QList<std::pair<int, QRect>> laidOut;
        WindowGeometry geometry(
            window, kScene, [&](int zoom, const QRect &stage) { laidOut.append({zoom, stage}); }, c.host);
        geometry.setSize1x(kScene);
        geometry.apply();
        EXPECT_EQ(window.minimumSize() == window.maximumSize(), c.fixedSize);
        EXPECT_EQ(geometry.zoomKeysAreOurs(), c.zoomKeysOurs);

        window.show();
        geometry.shown();
        QTRY_COMPARE(window.isFullScreen(), c.fullScreenWhenShown);
        if (c.fullScreenWhenShown) {
            // The scene at the largest whole zoom, centred on the screen.
            geometry.apply();
            const render::Placement centred = render::centredOn(kScene, window.screen()->geometry().size());
            ASSERT_FALSE(laidOut.isEmpty());
            EXPECT_EQ(laidOut.last().first, centred.zoom);
            EXPECT_EQ(laidOut.last().second, QRect(centred.origin, kScene * centred.zoom));
            // A zoom key changes nothing: the zoom is the host's.
            geometry.zoomBy(render::ZoomStep::Out);
            EXPECT_EQ(geometry.zoomInForce(), centred.zoom);
        }

        // F11: the toolkit's full screen under a window manager; in a page the
        // browser's, and the window stays as it is.
        geometry.toggleFullScreen();
        QTRY_COMPARE(window.isFullScreen(), c.fullScreenAfterF11);
        geometry.leaveFullScreen();
        QTRY_COMPARE(window.isFullScreen(), c.host.windowFillsScreen);
    }
}
