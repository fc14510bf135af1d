// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The caption history and what a screen reader is shown, through the real
// window: its keys, wheel and presses, and its accessibility tree.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QListWidget>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/filebytes.h"
#include "tests/support/frameclock.h"
#include "tests/support/pixels.h"
#include "app/historyview.h"
#include "tests/app/modalbox.h"
#include "app/picturebox.h"
#include "tests/support/testprogramfolder.h"
#include "tests/app/openwindow.h"
#include "tests/app/windowfixture.h"
#include "render/zoomsetting.h"

namespace {

const QString kFirstLine = QStringLiteral("！");
const QString kSecondLine = QStringLiteral("ぼくはもけもけ。");
const QString kThirdLine = QStringLiteral("ぼくの顔が見えるかい？");

class History : public WindowFixture {
protected:
    // Presses as the platform delivers them: a double click is a press, a
    // release, a second press and a release.
    static void press(StoryWindow &form, Qt::MouseButton button = Qt::LeftButton)
    {
        ::press(form, QPoint(150, 100), button);
    }
    static void doubleClick(StoryWindow &form)
    {
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    }

    static void key(StoryWindow &form, Qt::Key key) { QTest::keyClick(&form, key); }

    static void wheel(StoryWindow &form, int angle) { ::wheel(form, QPointF(150, 100), angle, Qt::NoModifier); }

    static QStringList shownLines(const StoryWindow &form)
    {
        QStringList lines;
        for (int i = 0; i < historyView(form).count(); ++i)
            lines << historyView(form).item(i)->text();
        return lines;
    }
    static bool historyShown(const StoryWindow &form) { return historyView(form).isVisible(); }
    // The line the history is scrolled to, as it shows it.
    static int currentRow(const StoryWindow &form) { return historyView(form).currentRow(); }

    static void clicks(StoryWindow &form, int n)
    {
        for (int i = 0; i < n; ++i)
            click(form);
    }
};

TEST_F(History, AfterADoubleClickHoldsTheLineAboveTheStrips)
{
    auto form = open();
    doubleClick(*form);
    ASSERT_EQ(form.session->story().step(), 2);
    EXPECT_EQ(caption(*form).text(), kSecondLine);

    wheel(*form, 120);
    ASSERT_TRUE(historyShown(*form));
    // The newest line is the strip's: the list ends above it, and no line is
    // on screen twice.
    EXPECT_EQ(shownLines(*form), (QStringList{kFirstLine}));
    EXPECT_EQ(currentRow(*form), 0);
    // Over the picture, the caption strip still under it.
    EXPECT_EQ(historyView(*form).geometry(), picture(*form).geometry());
    EXPECT_TRUE(caption(*form).isVisible());
}

// Step 22 empties the strip as the brick breaks; step 23 fills it again.
// The history lists every line but the one in the strip, and never an empty one.
TEST_F(History, ListsEveryLineButTheStripsThroughTheBricksBreak)
{
    const QString brickLine = QStringLiteral("※【レンガを壊す】");
    struct Case {
        const char *name;
        int step;
        QString strip;
    };
    const Case cases[] = {
        {"step 22, the strip cleared: its last line is listed, as it is nowhere else to be read", 22, QString()},
        {"step 23, the strip filled again: the emptied caption added nothing, the newest line is the strip's", 23,
         QStringLiteral("どうだ？これが僕とあいつの違いなんだ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = open();
        stepTo(form, c.step);
        ASSERT_EQ(form.session->story().step(), c.step);
        ASSERT_EQ(caption(*form).text(), c.strip);
        key(*form, Qt::Key_Up);
        const QStringList lines = shownLines(*form);
        ASSERT_EQ(lines.size(), 21);
        EXPECT_EQ(lines.front(), kFirstLine);
        EXPECT_EQ(lines.back(), brickLine);
        EXPECT_FALSE(lines.contains(QString()));
        EXPECT_EQ(currentRow(*form), 20);
        EXPECT_EQ(caption(*form).text(), c.strip);
    }
}

TEST_F(History, OpensScrollsAndClosesByKeysWheelAndPresses)
{
    struct Case {
        const char *name;
        std::function<void(History &, StoryWindow &)> open;
        std::function<void(History &, StoryWindow &)> close;
    };
    const Case cases[] = {
        {"Up, then Escape", [](History &, StoryWindow &f) { key(f, Qt::Key_Up); },
         [](History &, StoryWindow &f) { key(f, Qt::Key_Escape); }},
        {"Page Up, then a left press", [](History &, StoryWindow &f) { key(f, Qt::Key_PageUp); },
         [](History &, StoryWindow &f) { press(f); }},
        {"the wheel, then a right press", [](History &, StoryWindow &f) { wheel(f, 120); },
         [](History &, StoryWindow &f) { press(f, Qt::RightButton); }},
        {"the wheel, then a middle press", [](History &, StoryWindow &f) { wheel(f, 120); },
         [](History &, StoryWindow &f) { press(f, Qt::MiddleButton); }},
        {"Up, then Down at the newest line", [](History &, StoryWindow &f) { key(f, Qt::Key_Up); },
         [](History &, StoryWindow &f) { key(f, Qt::Key_Down); }},
        {"Up, then Page Down at the newest line", [](History &, StoryWindow &f) { key(f, Qt::Key_Up); },
         [](History &, StoryWindow &f) { key(f, Qt::Key_PageDown); }},
        {"the wheel up, then down past the newest line", [](History &, StoryWindow &f) { wheel(f, 120); },
         [](History &, StoryWindow &f) { wheel(f, -120); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = open();
        clicks(*form, 3);
        c.open(*this, *form);
        ASSERT_TRUE(historyShown(*form));
        EXPECT_EQ(shownLines(*form), (QStringList{kFirstLine, kSecondLine}));
        EXPECT_EQ(currentRow(*form), 1);
        c.close(*this, *form);
        EXPECT_FALSE(historyShown(*form));
        // Closing is all the press did: the story waited.
        EXPECT_EQ(form.session->story().step(), 3);
        EXPECT_EQ(caption(*form).text(), kThirdLine);
        // The next press moves the story on again.
        press(*form);
        EXPECT_EQ(form.session->story().step(), 4);
    }
}

TEST_F(History, ScrollsBackAndForthWithinItsLines)
{
    auto form = open();
    // Five lines above the strip's sixth.
    clicks(*form, 6);
    key(*form, Qt::Key_Up);
    ASSERT_EQ(currentRow(*form), 4);
    key(*form, Qt::Key_Up);
    EXPECT_EQ(currentRow(*form), 3);
    wheel(*form, 240);
    EXPECT_EQ(currentRow(*form), 1);
    // A touchpad sends a notch in parts.
    wheel(*form, 60);
    EXPECT_EQ(currentRow(*form), 1);
    wheel(*form, 60);
    EXPECT_EQ(currentRow(*form), 0);
    // Back at the oldest line it stays.
    key(*form, Qt::Key_PageUp);
    EXPECT_EQ(currentRow(*form), 0);
    key(*form, Qt::Key_Down);
    EXPECT_EQ(currentRow(*form), 1);
    // A page forward stops at the newest line; one more closes.
    key(*form, Qt::Key_PageDown);
    EXPECT_EQ(currentRow(*form), 4);
    EXPECT_TRUE(historyShown(*form));
    key(*form, Qt::Key_PageDown);
    EXPECT_FALSE(historyShown(*form));
    // Opened again, it is at the newest line.
    key(*form, Qt::Key_Up);
    EXPECT_EQ(currentRow(*form), 4);
}

TEST_F(History, NothingOpensBeforeTheSecondLineAndDownAloneDoesNothing)
{
    auto form = open();
    for (const Qt::Key k : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_PageDown})
        key(*form, k);
    wheel(*form, 120);
    EXPECT_FALSE(historyShown(*form));
    click(*form);
    // The only line is the strip's: there is nothing to look back at.
    key(*form, Qt::Key_Up);
    wheel(*form, 120);
    EXPECT_FALSE(historyShown(*form));
    key(*form, Qt::Key_Down);
    wheel(*form, -120);
    EXPECT_FALSE(historyShown(*form));
    EXPECT_EQ(form.session->story().step(), 1);
}

TEST_F(History, EnterInsideItStillAsksToResetAndTheHistoryStaysOpen)
{
    auto form = open();
    clicks(*form, 2);
    key(*form, Qt::Key_Up);
    ASSERT_TRUE(historyShown(*form));
    const std::string before = readBytes(folder.programFolder().playerFile());
    {
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("いいえ(&N)")));
        key(*form, Qt::Key_Return);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("初期化しますがよろしいですか？"));
    }
    EXPECT_EQ(readBytes(folder.programFolder().playerFile()), before);
    EXPECT_TRUE(historyShown(*form));
    EXPECT_EQ(form.session->story().step(), 2);
}

TEST_F(History, EscapeClosesTheHistoryBeforeLeavingFullScreen)
{
    auto form = open();
    clicks(*form, 2);
    key(*form, Qt::Key_F11);
    ASSERT_TRUE(form->isFullScreen());
    key(*form, Qt::Key_Up);
    ASSERT_TRUE(historyShown(*form));
    // At the full-screen zoom, over the picture.
    EXPECT_EQ(historyView(*form).geometry(), picture(*form).geometry());
    EXPECT_EQ(historyView(*form).font().pixelSize(), 15 * picture(*form).zoom());
    key(*form, Qt::Key_Escape);
    EXPECT_FALSE(historyShown(*form));
    EXPECT_TRUE(form->isFullScreen());
    key(*form, Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreen());
}

TEST_F(History, LooksLikeTheCaptionStripAtEveryZoom)
{
    auto form = open();
    clicks(*form, 2);
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        if (zoom == 2)
            QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
        ASSERT_EQ(picture(*form).zoom(), zoom);
        key(*form, Qt::Key_Up);
        ASSERT_TRUE(historyShown(*form));
        EXPECT_EQ(historyView(*form).geometry(), picture(*form).geometry());
        EXPECT_EQ(historyView(*form).font().pixelSize(), 15 * zoom);
        EXPECT_TRUE(historyView(*form).font().bold());
        EXPECT_EQ(historyView(*form).font().family(), caption(*form).font().family());
        EXPECT_EQ(historyView(*form).palette().color(QPalette::Text), QColor(128, 128, 128));
        // The line is drawn: the view holds the caption's grey.
        const QImage shot = historyView(*form).grab().toImage();
        bool grey = false;
        for (int y = 0; y < shot.height() && !grey; ++y)
            for (int x = 0; x < shot.width() && !grey; ++x)
                grey = shot.pixelColor(x, y) == QColor(128, 128, 128);
        EXPECT_TRUE(grey);
        key(*form, Qt::Key_Escape);
    }
}

// What a control draws, on a plain ground of the strip's colour: its text
// alone, without the backdrop through which the history shows the picture.
QImage textOf(QWidget &control, QColor ground)
{
    QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    control.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The rows of an image that hold a line of text: each run of rows with
// anything on them but the ground, bounded by the runs' own ends.
struct Band {
    int top;
    int bottom;  // inclusive
    int right = -1;  // the rightmost column with anything on it
    double ink = 0;  // the darkness added to the ground, summed
};

QList<Band> bandsOf(const QImage &image, QColor ground)
{
    QList<Band> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        int right = -1;
        double ink = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == ground.rgba())
                continue;
            right = x;
            ink += std::max(0, qGray(ground.rgb()) - qGray(p));
        }
        if (right < 0) {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.append({y, y});
        inBand = true;
        Band &band = bands.back();
        band.bottom = y;
        band.right = std::max(band.right, right);
        band.ink += ink;
    }
    return bands;
}

// The history draws each line as the strip drew it, to the pixel, at 1x and
// 2x: the same font, the same bold (the regular face drawn twice), the same
// place on its baseline. Only a line that filled the strip, a few pixels
// wider than the room inside the history's margins, is drawn that much
// narrower, as bold as ever.
TEST_F(History, DrawsEachLineAsTheStripDrewIt)
{
    struct Case {
        const char *name;
        int step;  // the line shown in the strip; the next step moves it into the history
        int lines;
        int tooWide;  // of them, the lines wider than the room inside the history's margins
    };
    // In the story's order: one window walks them all.
    const Case cases[] = {
        {"a short line", 2, 1, 0},
        {"two lines, the first wider than the history", 6, 2, 1},
        {"a line nearly as wide as the history", 8, 1, 0},
    };
    for (const int zoom : {1, 2}) {
        auto form = open();
        if (zoom == 2)
            QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
        ASSERT_EQ(picture(*form).zoom(), zoom);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << zoom << "x");
            stepTo(form, c.step);
            const QColor ground = caption(*form).palette().color(QPalette::Window);
            const QImage strip = textOf(caption(*form), ground);
            const QString line = caption(*form).text();
            click(*form);
            key(*form, Qt::Key_Up);
            ASSERT_TRUE(historyShown(*form));
            HistoryView &view = historyView(*form);
            ASSERT_EQ(view.currentItem()->text(), line);
            const QRect entry = view.visualItemRect(view.currentItem());
            ASSERT_TRUE(view.viewport()->rect().contains(entry));
            const QImage history = textOf(*view.viewport(), ground).copy(entry);

            const QList<Band> stripLines = bandsOf(strip, ground);
            ASSERT_EQ(stripLines.size(), c.lines);
            int tooWide = 0;
            for (const Band &band : stripLines) {
                SCOPED_TRACE(testing::Message() << "the line at rows " << band.top << " to " << band.bottom);
                ASSERT_LT(band.bottom, entry.height());
                const QRect rows(0, band.top, entry.width(), band.bottom - band.top + 1);
                const QImage drawn = history.copy(rows);
                if (band.right < entry.width()) {
                    // It fits (all of its ink within the history's width):
                    // the very pixels of the strip.
                    EXPECT_EQ(differingPixels(drawn, strip.copy(rows)), 0);
                    continue;
                }
                // Too wide: squeezed into the room, its ink lessened by the
                // squeeze alone, neither thinner nor bolder than the strip's.
                const QList<Band> squeezed = bandsOf(drawn, ground);
                ASSERT_EQ(squeezed.size(), 1);
                EXPECT_LT(squeezed.front().right, entry.width());
                const double squeeze = double(entry.width()) / (band.right + 1);
                EXPECT_NEAR(squeezed.front().ink / (band.ink * squeeze), 1.0, 0.04);
                ++tooWide;
            }
            EXPECT_EQ(tooWide, c.tooWide);
            key(*form, Qt::Key_Escape);
        }
    }
}

// The history's look by its pixels: the picture shows through, dimmed, in the
// margins and between the lines; only whole lines are shown; the scroll bar's
// handle is the caption's grey, on white and on black alike.
TEST_F(History, LiesOverTheDimmedPictureInWholeLines)
{
    struct Case {
        int zoom;
        int step;
    };
    const Case cases[] = {{1, 17}, {2, 17}, {1, 60}, {2, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << "x at step " << c.step);
        {
            QFile conf(render::ZoomSetting::userFile());
            ASSERT_TRUE(QDir().mkpath(QFileInfo(conf).path()));
            ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
            conf.write(QStringLiteral("[window]\nzoom=%1\n").arg(c.zoom).toUtf8());
        }
        auto form = open();
        ASSERT_EQ(picture(*form).zoom(), c.zoom);
        stepTo(form, c.step);
        key(*form, Qt::Key_Up);
        ASSERT_TRUE(historyShown(*form));
        const HistoryView &view = historyView(*form);
        const QColor backdrop = caption(*form).palette().color(QPalette::Window);
        const QImage plain = picture(*form).grab().toImage();
        const QImage shot = form->grab(view.geometry()).toImage();
        ASSERT_EQ(shot.size(), plain.size());
        // What the picture looks like under the backdrop, where no text is.
        constexpr double kLetThrough = 38.0 / 255;
        const auto throughTheBackdrop = [&](int x, int y) {
            const QColor under = plain.pixelColor(x, y);
            const QColor seen = shot.pixelColor(x, y);
            const auto near = [](double want, int got) { return std::abs(want - got) <= 3; };
            return near(under.red() * kLetThrough + backdrop.red() * (1 - kLetThrough), seen.red())
                && near(under.green() * kLetThrough + backdrop.green() * (1 - kLetThrough), seen.green())
                && near(under.blue() * kLetThrough + backdrop.blue() * (1 - kLetThrough), seen.blue());
        };
        const int margin = HistoryView::kMargin * c.zoom;
        int bare = 0;
        bool pictureShows = false;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < margin; ++x) {
                bare += throughTheBackdrop(x, y) ? 0 : 1;
                pictureShows = pictureShows || shot.pixelColor(x, y) != backdrop;
            }
        }
        // (The scroll bar runs the whole height at the right.)
        for (int y = 0; y < margin; ++y)
            for (int x = 0; x < view.width() - view.verticalScrollBar()->width(); ++x)
                bare += throughTheBackdrop(x, y) ? 0 : 1;
        EXPECT_EQ(bare, 0) << "the margins hold something besides the dimmed picture";
        EXPECT_TRUE(pictureShows) << "the backdrop hides the picture";

        // Whole lines only, each followed by a gap in which the picture shows.
        const QRect viewport(view.viewport()->geometry());
        int visible = 0;
        for (int row = 0; row < view.count(); ++row) {
            const QRect item = view.visualItemRect(view.item(row)).translated(viewport.topLeft());
            if (!item.intersects(viewport))
                continue;
            ++visible;
            EXPECT_TRUE(viewport.contains(item)) << "line " << row << " is cut";
            // A row or more with nothing drawn on it (the letters' own edges
            // may reach into the gap by a pixel).
            int clearRows = 0;
            for (int y = item.bottom() - HistoryView::kEntryGap * c.zoom + 1; y <= item.bottom(); ++y) {
                bool clear = true;
                for (int x = viewport.left(); x <= viewport.right() && clear; ++x)
                    clear = throughTheBackdrop(x, y);
                clearRows += clear;
            }
            EXPECT_GE(clearRows, c.zoom) << "nothing between line " << row << " and the next";
        }
        EXPECT_GE(visible, 4);
        EXPECT_EQ(view.currentRow(), view.count() - 1);
        // The newest listed line ends the list just above the strip.
        EXPECT_LE(viewport.bottom(), view.height() - margin);

        // Scrolled to the newest line, the handle is at the bottom of its bar,
        // in the caption's grey, which stands apart from the backdrop.
        const QScrollBar *scrollBar = view.verticalScrollBar();
        // (It lies in a holder of its own inside the view.)
        const QRect bar(scrollBar->mapTo(&view, QPoint(0, 0)), scrollBar->size());
        ASSERT_TRUE(scrollBar->isVisible());
        EXPECT_LE(bar.width(), 3 * c.zoom);
        EXPECT_EQ(bar.right(), view.width() - 1);
        int handle = 0;
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            handle += shot.pixelColor(bar.center().x(), y) == caption(*form).palette().color(QPalette::WindowText);
        EXPECT_GE(handle, 12 * c.zoom);
        EXPECT_EQ(shot.pixelColor(bar.center().x(), bar.bottom() - 1), QColor(128, 128, 128));
        EXPECT_GT(std::abs(qGray(backdrop.rgb()) - 128), 60);
    }
}

// What a screen reader is shown, through the toolkit's accessibility interface
// (the AT-SPI test shows the same through the desktop's own bus).
class Accessible : public History {
protected:
    static QStringList childNames(QAccessibleInterface *of)
    {
        QStringList names;
        for (int i = 0; i < of->childCount(); ++i) {
            QAccessibleInterface *child = of->child(i);
            if (child->role() == QAccessible::Client)
                names << childNames(child);
            else
                names << child->text(QAccessible::Name);
        }
        return names;
    }
};

TEST_F(Accessible, TheWindowIsAFrameOfWhatCanBeSeen)
{
    writeBytes(folder.cg("descriptions.txt"), "00.bmp\t題の絵。\n01.bmp\t草原の絵。\n");
    auto form = open();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("もけもけねふ"));
    // The caption and the picture: neither the hidden holder nor the bullet
    // beyond the window's edge, nor the closed history.
    EXPECT_EQ(childNames(window), (QStringList{QStringLiteral("CLICK  > START"), QStringLiteral("題の絵。")}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picture(*form))->role(), QAccessible::Graphic);

    click(*form);
    // The picture on screen changes at the next frame, and so does its name.
    EXPECT_EQ(picture(*form).accessibleName(), QStringLiteral("題の絵。"));
    frame(*form);
    EXPECT_EQ(childNames(window), (QStringList{QStringLiteral("！"), QStringLiteral("草原の絵。")}));

    // The open history is a list of its lines (those above the strip's).
    click(*form);
    key(*form, Qt::Key_Up);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&historyView(*form));
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(childNames(window).size(), 3);
    ASSERT_GE(list->childCount(), 1);
    EXPECT_EQ(list->child(list->childCount() - 1)->text(QAccessible::Name), kFirstLine);
}

TEST_F(Accessible, PicturesWithoutALineOrWithoutAFileHaveNoDescription)
{
    struct Case {
        const char *name;
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {"no file", std::nullopt},
        {"no line for the picture", "01.bmp\t草原の絵。\n"},
        {"garbage", std::string("\x00\xff\x01\xfe", 4) + std::string(100, '\n')},
        {"a Shift-JIS file", "00.bmp\t\x91\xe8\x82\xcc\x8a\x47\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.remove(folder.cg("descriptions.txt"));
        if (c.file)
            writeBytes(folder.cg("descriptions.txt"), *c.file);
        auto form = open();
        EXPECT_EQ(picture(*form).accessibleName(), QString());
        EXPECT_EQ(caption(*form).text(), QStringLiteral("CLICK  > START"));
        click(*form);
        frame(*form);
        EXPECT_EQ(caption(*form).text(), kFirstLine);
    }
}

TEST_F(Accessible, TheBulletIsShownWhenTheWindowKeepsItsDesignedSize)
{
    folder.remove(folder.cg("00.bmp"));
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
    auto form = open();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(childNames(QAccessible::queryAccessibleInterface(form.get())).contains(QStringLiteral("●")));
}

}  // namespace
