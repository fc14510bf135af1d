// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "errorbox.h"
#include "modalbox.h"
#include "paths.h"
#include "picturebox.h"
#include "filebytes.h"
#include "startupfiles.h"
#include "pipefile.h"
#include "testprogramfolder.h"
#include "tform1.h"

namespace {

using namespace std::chrono_literals;

// Drives the story window through its public slots and through simulated mouse input, and checks
// pictures, colours, captions and message boxes. Most tests take a window from the fixture, whose
// clock stands still until a frame is asked for, so a click and the drawing that follows it can be
// checked apart. Pictures are recognised by the colours of the test folder. Tests of damaged files
// build a folder of their own, spoil it before the window opens, and keep a box watcher alive
// while the window is constructed, because start-up reports its failures from there.
const QString kStartCaption = QStringLiteral("CLICK  > START");

class StoryWindow : public ::testing::Test {
protected:
    // The window on a clock that moves only when the test says so.
    std::unique_ptr<TForm1> open() { return open(folder.path()); }
    // Each caller keeps the window in a local variable, so it is destroyed before the fixture
    // whose clock it reads.
    std::unique_ptr<TForm1> open(const std::filesystem::path &programDir)
    {
        // The lambda reads the fixture's time at every call, so moving now is enough to move the
        // window's clock.
        auto form = std::make_unique<TForm1>(folders::ProgramFolder::portable(programDir), [this] { return now; });
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // The next frame: the clock passes the deadline and the timer ticks.
    void frame(TForm1 &form)
    {
        // Time must move before the slot is called. Calling the slot directly needs no event loop
        // and works even while the timer is stopped.
        now += 110ms;
        form.Timer1Timer();
    }

    // Samples the centre of the 300 by 200 picture, which is enough where the file was either read
    // completely or not at all.
    static int shownPicture(const TForm1 &form) { return TestProgramFolder::pictureOf(form.cg->picture().pixelColor(150, 100)); }
    // The picture on screen when every pixel shows it, otherwise -1: a picture
    // read in part is a mix.
    static int wholePicture(const TForm1 &form)
    {
        const QImage &shown = form.cg->picture();
        // A uniform picture in a colour outside the table, such as blank white, gives -1 as well.
        const int n = TestProgramFolder::pictureOf(shown.pixelColor(0, 0));
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != shown.pixel(0, 0))
                    return -1;
        return n;
    }
    static int heldPicture(const TForm1 &form) { return TestProgramFolder::pictureOf(form.haikei->picture().pixelColor(0, 0)); }
    static QColor windowColour(const TForm1 &form) { return form.palette().color(QPalette::Window); }
    static QColor captionColour(const TForm1 &form) { return form.moji_l->palette().color(QPalette::Window); }

    // A press in the window's coordinates, routed as the platform routes it.
    static void press(TForm1 &form, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The events go to the native window and not to a chosen widget, so Qt itself finds the
        // child under the point. A child that swallowed the press would show up as a click that
        // does not count.
        QTest::mousePress(form.windowHandle(), button, {}, at);
        QTest::mouseRelease(form.windowHandle(), button, {}, at);
    }

    // GoogleTest constructs the fixture anew for each test, so files removed or spoilt in one test
    // are whole again in the next.
    TestProgramFolder folder;
    render::FrameClock::time_point now = render::FrameClock::time_point{} + 1000h;
};

TEST_F(StoryWindow, OpensWithTheTitlePictureAndStartCaption)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("もけもけねふ"));
    EXPECT_EQ(form->size(), QSize(302, 235));
    EXPECT_EQ(windowColour(*form), QColor(Qt::white));
    EXPECT_EQ(form->moji_l->text(), kStartCaption);
    EXPECT_EQ(form->moji_l->geometry(), QRect(0, 200, 301, 33));
    EXPECT_EQ(captionColour(*form), QColor(198, 224, 244));
    EXPECT_EQ(form->moji_l->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_EQ(form->moji_l->font().pixelSize(), 15);
    EXPECT_TRUE(form->moji_l->font().bold());
    EXPECT_EQ(form->cg->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(form->cg->picture().format(), QImage::Format_RGB888);
    EXPECT_EQ(shownPicture(*form), 0);
    EXPECT_EQ(heldPicture(*form), 0);
    EXPECT_FALSE(form->haikei->isVisible());
    // The bullet lies beyond the client area's right edge.
    EXPECT_GE(form->click_l->x(), form->width());
    EXPECT_EQ(form->story().StoryStep, 0);
}

TEST_F(StoryWindow, DesignFontHasAJapaneseStandIn)
{
    auto form = open();
    // QFontInfo describes the font that was matched on this system, whereas the QFont would only
    // repeat the family that was asked for.
    const QFontInfo used(form->moji_l->font());
    EXPECT_TRUE(used.family().contains(QStringLiteral("IPA"), Qt::CaseInsensitive)
                || used.family().contains(QStringLiteral("CJK"), Qt::CaseInsensitive))
        << used.family().toStdString();
}

TEST_F(StoryWindow, MissingTitlePictureIsReportedAndTheStoryStillPlays)
{
    folder.remove(folder.cg("00.bmp"));
    // Has to exist before the window is opened: the box is modal, and nobody else would press its
    // button.
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
    auto form = open();

    ASSERT_EQ(boxes.seen.size(), 1u);
    const QString path = QDir::toNativeSeparators(paths::toQString(folder.cg("00.bmp")));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(path));
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("もけもけねふ"));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].buttons, QStringList{QStringLiteral("OK")});

    // The rest of start-up was skipped: designed size and colour, bullet shown.
    EXPECT_EQ(form->size(), QSize(506, 356));
    EXPECT_EQ(windowColour(*form), QApplication::palette().color(QPalette::Button));
    EXPECT_TRUE(form->click_l->isVisible());
    EXPECT_EQ(form->click_l->text(), QStringLiteral("●"));

    // The first frame gives the picture a blank white bitmap.
    frame(*form);
    // Nothing was loaded for this frame to draw, yet the picture ends up with its full size, so
    // later drawing has something to work on.
    EXPECT_EQ(form->cg->picture().size(), QSize(300, 200));
    EXPECT_EQ(form->cg->picture().pixelColor(150, 100), QColor(Qt::white));

    form->click_lMouseDown();
    EXPECT_EQ(form->moji_l->text(), QStringLiteral("！"));
    // The next picture file is intact, so one click and one frame are enough to leave the blank
    // bitmap behind.
    frame(*form);
    EXPECT_EQ(shownPicture(*form), 1);
}

// Ways a picture file can be unusable. Each spoils the file in place; a pipe
// lives as long as what it returns.
struct Spoil {
    const char *name;
    // Returns null when nothing has to be kept alive. The caller must hold on to a returned pipe
    // for as long as the window may read that path.
    std::function<std::unique_ptr<PipeFile>(const std::filesystem::path &)> apply;
    bool cannotOpen;  // reported as a file that cannot be opened, like a missing one
};

// Works on the whole file in memory, so the change may alter its length as well as its bytes.
void rewrite(const std::filesystem::path &file, const std::function<void(std::string &)> &change)
{
    std::string bytes = readBytes(file);
    change(bytes);
    writeBytes(file, bytes);
}

const Spoil kSpoils[] = {
    {"not a picture",
     [](const std::filesystem::path &f) {
         // The text begins with the two-letter signature of a bitmap but is only 23 bytes long,
         // less than a bitmap's headers need.
         std::ofstream(f, std::ios::binary | std::ios::trunc) << "BM not really a picture";
         return nullptr;
     },
     false},
    {"pixel data cut short",
     [](const std::filesystem::path &f) {
         // The headers and the bottom tenth of the rows.
         rewrite(f, [](std::string &b) { b.resize(b.size() / 10); });
         return nullptr;
     },
     false},
    {"pixel data offset past the end",
     [](const std::filesystem::path &f) {
         rewrite(f, [](std::string &b) {
             // A file of 1000 bytes would get the offset 1100.
             const std::uint32_t offset = std::uint32_t(b.size()) + 100;
             // Bytes 10 to 13 of a bitmap hold the offset of the pixel data, lowest byte first:
             // 1100 is stored as 4C 04 00 00.
             for (int i = 0; i < 4; ++i)
                 b[std::size_t(10 + i)] = char((offset >> (8 * i)) & 0xff);
         });
         return nullptr;
     },
     false},
    {"a folder",
     [](const std::filesystem::path &f) {
         // The picture has to go first, since a folder cannot be created under a name that a file
         // still holds.
         std::filesystem::remove(f);
         std::filesystem::create_directory(f);
         return nullptr;
     },
     true},
#ifdef __unix__
    {"a pipe",
     [](const std::filesystem::path &f) {
         // Opening a named pipe for reading normally blocks until a writer appears. A reader that
         // simply opened this path would therefore hang, which is what the tests ask the pipe
         // about afterwards.
         std::filesystem::remove(f);
         auto pipe = std::make_unique<PipeFile>(f);
         EXPECT_TRUE(pipe->made());
         return pipe;
     },
     true},
#endif
};

TEST_F(StoryWindow, BrokenTitlePictureIsReported)
{
    for (const Spoil &spoil : kSpoils) {
        SCOPED_TRACE(spoil.name);
        // A fresh folder for each kind of damage, so that every turn starts with twelve good
        // pictures and one bad one.
        TestProgramFolder spoilt;
        const auto pipe = spoil.apply(spoilt.cg("00.bmp"));
        // Declared outside the block because the watcher ends with the block, while the window is
        // still needed for the frames and clicks below.
        std::unique_ptr<TForm1> form;
        {
            ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
            form = open(spoilt.path());
            ASSERT_EQ(boxes.seen.size(), 1u);
            const QString path = QDir::toNativeSeparators(paths::toQString(spoilt.cg("00.bmp")));
            // A folder or a pipe gets the same text as a missing file. A file that opens but
            // cannot be decoded gets a different text, of which only the part before the reason is
            // fixed here.
            if (spoil.cannotOpen) {
                EXPECT_EQ(boxes.seen[0].text, QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(path));
            } else {
                // The reason follows in brackets, for a report.
                EXPECT_TRUE(boxes.seen[0].text.startsWith(QStringLiteral("ﾌｧｲﾙ %1 は有効な画像ではありません (").arg(path)))
                    << boxes.seen[0].text.toStdString();
            }
        }
        // Null for the kinds of damage that leave an ordinary file or a folder behind.
        if (pipe) {
            EXPECT_FALSE(pipe->waitedOn()) << "start-up waited for someone to write into the pipe";
        }
        // Start-up stopped there; the story plays on a blank picture.
        EXPECT_EQ(form->size(), QSize(506, 356));
        frame(*form);
        EXPECT_EQ(form->cg->picture().pixelColor(150, 100), QColor(Qt::white));
        form->click_lMouseDown();
        EXPECT_EQ(form->moji_l->text(), QStringLiteral("！"));
        frame(*form);
        // Compares every pixel, so rows left over from the blank bitmap would fail here even if
        // the centre were right.
        EXPECT_EQ(wholePicture(*form), 1);
    }
}

TEST_F(StoryWindow, UnusableStoryPicturesAreSkipped)
{
    for (const Spoil &spoil : kSpoils) {
        SCOPED_TRACE(spoil.name);
        {
            SCOPED_TRACE("01.bmp at the first click");
            TestProgramFolder spoilt;
            const auto pipe = spoil.apply(spoilt.cg("01.bmp"));
            auto form = open(spoilt.path());
            // The caption moves on although the picture cannot be loaded; the frame below then
            // keeps the title picture, number 0, with no row of the bad file mixed in.
            form->click_lMouseDown();
            EXPECT_EQ(form->moji_l->text(), QStringLiteral("！"));
            frame(*form);
            EXPECT_EQ(wholePicture(*form), 0);
            if (pipe) {
                EXPECT_FALSE(pipe->waitedOn()) << "the click waited for someone to write into the pipe";
            }
            // Step 16 is where picture 2 is due. The loop counts on every click being taken: a
            // refused one would leave the step where it is and the loop would not end.
            while (form->story().StoryStep < 16)
                form->click_lMouseDown();
            frame(*form);
            EXPECT_EQ(wholePicture(*form), 2);
        }
        {
            SCOPED_TRACE("05.bmp in the brick animation");
            TestProgramFolder spoilt;
            const auto pipe = spoil.apply(spoilt.cg("05.bmp"));
            auto form = open(spoilt.path());
            // No frames run between these clicks, so the animation that belongs to step 22 has not
            // drawn anything yet.
            while (form->story().StoryStep < 22)
                form->click_lMouseDown();
            std::vector<int> shown;
            for (int f = 0; f < 9; ++f) {
                frame(*form);
                shown.push_back(wholePicture(*form));
            }
            // With all files usable the frames show 2, 3, 4, 5, 6, 7, 8, 9, 9. The fourth frame
            // cannot load 5 and leaves 4 on screen, and the order and length of the animation stay
            // the same.
            EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 4, 6, 7, 8, 9, 9}));
            if (pipe) {
                EXPECT_FALSE(pipe->waitedOn()) << "a frame waited for someone to write into the pipe";
            }
        }
    }
}

TEST_F(StoryWindow, PlayerDataFailuresAtStartAreReportedAndTheStoryStillPlays)
{
    struct Case {
        const char *name;
        std::function<void(TestProgramFolder &)> spoil;
        QString shown;
        std::int32_t money;  // what the record holds afterwards
    };
    // The money tells how far reading got. Without the file it is 0. In the broken file the second
    // line, 777, is taken before 12x fails on the third. When only the name list is missing the
    // record is complete and holds the default 500.
    const Case cases[] = {
        {"no data file", [](TestProgramFolder &f) { f.remove(f.dat("my.dat")); },
         QStringLiteral("ﾌｧｲﾙが見つかりません."), 0},
        {"a number that is none",
         [](TestProgramFolder &f) { std::ofstream(f.dat("my.dat"), std::ios::binary) << "name\r\n777\r\n12x\r\n"; },
         QStringLiteral("入力値が数値ではありません."), 777},
        {"no name list", [](TestProgramFolder &f) { f.remove(f.dat("name.dat")); },
         QStringLiteral("ﾌｧｲﾙが見つかりません."), 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder spoilt;
        c.spoil(spoilt);
        std::unique_ptr<TForm1> form;
        {
            ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
            // Built without the fixture's helper so that the box count covers the constructor
            // alone; the window is shown only after the watcher has gone.
            form = std::make_unique<TForm1>(spoilt.programFolder());
            ASSERT_EQ(boxes.seen.size(), 1u);
            EXPECT_EQ(boxes.seen[0].text, c.shown);
            EXPECT_EQ(boxes.seen[0].title, QStringLiteral("もけもけねふ"));
        }
        form->show();
        EXPECT_EQ(form->playerData().PlayerRecord.money, c.money);
        EXPECT_EQ(form->size(), QSize(506, 356));
        EXPECT_EQ(windowColour(*form), QApplication::palette().color(QPalette::Button));
        // The title picture is already held although start-up stopped at the player data, which
        // shows that the picture's step comes first.
        EXPECT_EQ(heldPicture(*form), 0);
        form->click_lMouseDown();
        EXPECT_EQ(form->moji_l->text(), QStringLiteral("！"));
    }
}

// The program reads the title picture and the player data on a thread while
// the window is built: the reader sees the same boxes, in the same order, and
// the same window as when the window reads them itself.
TEST_F(StoryWindow, FilesReadAheadAreReportedAtTheirOwnStepOfStartUp)
{
    struct Case {
        const char *name;
        std::function<void(TestProgramFolder &)> spoil;
        QStringList shown;    // the boxes, in order
        std::int32_t money;   // what the record holds afterwards
        QSize size;           // the designed size when start-up stopped early
        int held;             // the picture held for the first frame, -1 for none
    };
    // The size doubles as a sign of how far start-up got: only a start that ran to its end shrinks
    // the window to 302 by 235.
    const QSize designed(506, 356), opened(302, 235);
    const Case cases[] = {
        {"all there", [](TestProgramFolder &) {}, {}, 500, opened, 0},
        {"no data file", [](TestProgramFolder &f) { f.remove(f.dat("my.dat")); },
         {QStringLiteral("ﾌｧｲﾙが見つかりません.")}, 0, designed, 0},
        {"a number that is none",
         [](TestProgramFolder &f) { std::ofstream(f.dat("my.dat"), std::ios::binary) << "name\r\n777\r\n12x\r\n"; },
         {QStringLiteral("入力値が数値ではありません.")}, 777, designed, 0},
        // The title picture stops start-up before the data's step: the data's
        // own failure is never shown, but what was read of it is kept, so that
        // a reset writes over nothing it has not seen.
        {"no title picture and a broken data file",
         [](TestProgramFolder &f) {
             f.remove(f.cg("00.bmp"));
             std::ofstream(f.dat("my.dat"), std::ios::binary) << "name\r\n777\r\n12x\r\n";
         },
         {QStringLiteral("ﾌｧｲﾙ %1 は開けません.")}, 777, designed, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder spoilt;
        c.spoil(spoilt);
        std::unique_ptr<TForm1> form;
        QStringList seen;
        {
            ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
            // The second argument is the clock; the fixture's one is not needed, as no frame is
            // stepped in this test.
            form = std::make_unique<TForm1>(spoilt.programFolder(), nullptr,
                                            StartupFiles::readAhead(spoilt.programFolder()));
            for (const auto &box : boxes.seen)
                seen << box.text;
        }
        QStringList expected;
        // The path contains the random name of this turn's folder, so it can be filled in only
        // now. Texts without a marker are left alone, because QString::arg warns when there is
        // nothing to replace.
        for (const QString &text : c.shown)
            expected << (text.contains(QStringLiteral("%1"))
                             ? text.arg(QDir::toNativeSeparators(paths::toQString(spoilt.cg("00.bmp"))))
                             : text);
        // Comparing whole lists checks the number and the order of the boxes along with their
        // texts.
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(form->playerData().PlayerRecord.money, c.money);
        EXPECT_EQ(form->size(), c.size);
        // With a title picture, it is on screen before any frame has run, even in the cases where
        // the player data stopped start-up.
        if (c.held >= 0) {
            EXPECT_EQ(heldPicture(*form), c.held);
            EXPECT_EQ(form->cg->picture().format(), QImage::Format_RGB888);
            EXPECT_EQ(shownPicture(*form), c.held);
        } else {
            // A null image means that nothing was loaded, which is different from a blank white
            // picture.
            EXPECT_TRUE(form->haikei->picture().isNull());
        }
        form->click_lMouseDown();
        EXPECT_EQ(form->moji_l->text(), QStringLiteral("！"));
    }
}

// What the window shows after each step: the picture on screen once a frame
// has run, and the colour of window and caption strip.
int pictureAfter(int step)
{
    // Holds for steps 1 to 78. Step 22 counts as 9 because its animation has finished by the time
    // of the check. From 36 to 56 two pictures alternate: 36 gives 10, 37 gives 11, 56 gives 10.
    // Steps 77 and 78 return to picture 1.
    if (step <= 15) return 1;
    if (step <= 21) return 2;
    if (step <= 35) return 9;
    if (step <= 56) return step % 2 == 0 ? 10 : 11;
    if (step <= 76) return 12;
    return 1;
}

TEST_F(StoryWindow, WholeStoryClickByClick)
{
    auto form = open();
    struct Caption { int step; QString text; };
    // Only these steps have their caption checked; the others are checked for picture and colours
    // alone.
    const Caption captions[] = {
        {1, QStringLiteral("！")},
        {20, QStringLiteral("僕なら…")},
        {21, QStringLiteral("※【レンガを壊す】")},
        {22, QString()},
        {25, QStringLiteral("顔なんか忘れられてもいい！僕はあいつよりすごいんだ！！みたか！！")},
        {26, QStringLiteral("・・・")},
        {56, QStringLiteral("・・・")},
        {57, QString()},
        {77, QString()},
        {78, QStringLiteral("だれか僕の顔を思い出してくれよ！！！！！！！")},
    };
    for (int step = 1; step <= 78; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        form->click_lMouseDown();
        // An assertion that ends the test, since every expectation below is worked out from the
        // step number.
        ASSERT_EQ(form->story().StoryStep, step);
        // The frames also make the click for step 23 possible: clicks are refused until the eighth
        // frame of the animation has drawn picture 9.
        for (int i = 0; i < 9; ++i)  // long enough for the brick animation
            frame(*form);
        EXPECT_EQ(shownPicture(*form), pictureAfter(step));
        // The window is black from step 57 to 77 and white again at 78. The caption strip keeps
        // its pale blue up to step 56 and has the window's colour from then on, so at step 78 it
        // is white and not blue.
        const QColor colour = (step >= 57 && step < 78) ? QColor(Qt::black) : QColor(Qt::white);
        EXPECT_EQ(windowColour(*form), colour);
        EXPECT_EQ(captionColour(*form), step >= 57 ? colour : QColor(198, 224, 244));
        for (const Caption &c : captions) {
            if (c.step == step) {
                EXPECT_EQ(form->moji_l->text(), c.text);
            }
        }
    }
    // The 79th click and later ones change nothing.
    const QImage before = form->cg->picture();
    // Frames run between these clicks, so a change that reached the screen only on the next tick
    // would be noticed too.
    for (int i = 0; i < 3; ++i) {
        form->click_lMouseDown();
        frame(*form);
    }
    EXPECT_EQ(form->story().StoryStep, 78);
    EXPECT_EQ(form->cg->picture(), before);
    EXPECT_EQ(form->moji_l->text(), QStringLiteral("だれか僕の顔を思い出してくれよ！！！！！！！"));
}

TEST_F(StoryWindow, BrickAnimationFrameByFrame)
{
    auto form = open();
    while (form->story().StoryStep < 22)
        form->click_lMouseDown();
    // The first frame after the click still shows picture 2; the animation's own pictures begin
    // with the frame after it.
    frame(*form);  // F0
    // The animation's counter is the frame loop's and is followed frame by
    // frame in its own tests; here the window shows the pictures and refuses
    // the clicks.
    struct Frame { int drawn; bool clicksAccepted; };
    // The last picture is drawn by F7, and the same frame opens the story to clicks again. F8
    // confirms that nothing more is drawn after it.
    const Frame frames[] = {
        {2, false}, {3, false}, {4, false}, {5, false}, {6, false},
        {7, false}, {8, false}, {9, true}, {9, true},
    };
    // F0 already ran above; check it, then run F1..F8.
    for (std::size_t f = 0; f < std::size(frames); ++f) {
        SCOPED_TRACE("F" + std::to_string(f));
        if (f > 0)
            frame(*form);
        EXPECT_EQ(shownPicture(*form), frames[f].drawn);
        // Only frames that should refuse a click are clicked. A click on F7 would be taken and
        // move the story to step 23 before F8 could be checked.
        if (!frames[f].clicksAccepted) {
            form->click_lMouseDown();
            EXPECT_EQ(form->story().StoryStep, 22);
        }
    }
    form->click_lMouseDown();
    EXPECT_EQ(form->story().StoryStep, 23);
}

TEST_F(StoryWindow, MissingAnimationPictureKeepsThePreviousOne)
{
    // The file is gone altogether here, so this covers the path on which there is nothing to open,
    // as opposed to a file with bad contents.
    folder.remove(folder.cg("05.bmp"));
    auto form = open();
    while (form->story().StoryStep < 22)
        form->click_lMouseDown();
    std::vector<int> shown;
    for (int f = 0; f < 9; ++f) {
        frame(*form);
        shown.push_back(shownPicture(*form));
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 4, 6, 7, 8, 9, 9}));
    // The animation has ended: the next click is taken.
    form->click_lMouseDown();
    EXPECT_EQ(form->story().StoryStep, 23);
}

TEST_F(StoryWindow, TimerRestsWhileTheSceneIsSettled)
{
    auto form = open();
    // The first frame leaves nothing to draw, so the timer is expected to stop itself.
    frame(*form);
    EXPECT_FALSE(form->Timer1->isActive());
    form->click_lMouseDown();  // a new picture waits to be drawn
    EXPECT_TRUE(form->Timer1->isActive());
    // A click only prepares the next picture; the old one stays on screen until a tick draws it.
    EXPECT_EQ(shownPicture(*form), 0);
    frame(*form);
    EXPECT_EQ(shownPicture(*form), 1);
    EXPECT_FALSE(form->Timer1->isActive());
    while (form->story().StoryStep < 22)
        form->click_lMouseDown();
    // Frames F0 to F6 show pictures 2 to 8, each with another still to come. The eighth frame
    // draws 9 and has to stop the timer in the same tick.
    for (int f = 0; f < 7; ++f) {  // the brick animation keeps it going
        frame(*form);
        EXPECT_TRUE(form->Timer1->isActive()) << "frame " << f;
    }
    frame(*form);
    EXPECT_EQ(shownPicture(*form), 9);
    EXPECT_FALSE(form->Timer1->isActive());
}

TEST_F(StoryWindow, AnyButtonAnywhereOnTheWindowAdvances)
{
    auto form = open();
    struct Press { const char *where; QPoint at; Qt::MouseButton button; };
    // The points probe the edges of a client area of 302 by 235. The picture ends at (299, 199),
    // and the caption covers x 0 to 300 and y 200 to 232. So x = 301 lies to the right of both,
    // and y = 234 lies below the caption, on the bare window.
    const Press presses[] = {
        {"picture, left", {150, 100}, Qt::LeftButton},
        {"picture, right", {10, 10}, Qt::RightButton},
        {"picture, middle", {299, 199}, Qt::MiddleButton},
        {"caption strip", {100, 220}, Qt::LeftButton},
        {"caption strip, right", {5, 232}, Qt::RightButton},
        {"right margin", {301, 100}, Qt::LeftButton},
        {"bottom margin", {150, 234}, Qt::MiddleButton},
    };
    int step = 0;
    for (const Press &p : presses) {
        SCOPED_TRACE(p.where);
        press(*form, p.at, p.button);
        // The expected step grows by exactly one each time, so a release that counted as a second
        // click would fail as well.
        EXPECT_EQ(form->story().StoryStep, ++step);
    }
}

TEST_F(StoryWindow, EachPressOfADoubleClickCounts)
{
    auto form = open();
    // Qt delivers the second press as a double-click event, not as a plain press. A window that
    // handled only plain presses would stop at step 1.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(form->story().StoryStep, 2);
    EXPECT_EQ(form->moji_l->text(), QStringLiteral("ぼくはもけもけ。"));
}

TEST_F(StoryWindow, FramesGoOnWhileABoxIsOpen)
{
    auto form = open();
    frame(*form);
    while (form->story().StoryStep < 22)
        form->click_lMouseDown();
    // Real ticks now: the box's own event loop must deliver them.
    std::vector<int> shown;
    // The watcher closes the box once the callback below has run, so the callback has to be set
    // before the box opens.
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
    boxes.whileOpen = [&](QMessageBox &) {
        for (int i = 0; i < 4; ++i) {
            // Each turn makes exactly one frame due. The wait runs the event loop long enough for
            // a real tick to draw it, and further ticks in the same turn must not draw another,
            // because the clock stands still until the next turn.
            now += 110ms;
            QTest::qWait(30);
            shown.push_back(shownPicture(*form));
        }
    };
    // Returns only after the box has been closed, so the list of pictures is complete when it is
    // compared.
    errorbox::show(QStringLiteral("test"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    // The frames before the box showed the title; each tick since has drawn
    // one more picture of the animation.
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(StoryWindow, CaptionLinesReachScreenReaders)
{
    auto form = open();
    // Qt keeps the interface in its own cache and owns it, so the test must not delete it.
    QAccessibleInterface *caption = QAccessible::queryAccessibleInterface(form->moji_l);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(QAccessible::Name), QStringLiteral("CLICK  > START"));
    form->click_lMouseDown();
    form->click_lMouseDown();
    // The interface obtained before the clicks is asked again, so the name has to follow the
    // label's current text.
    EXPECT_EQ(caption->text(QAccessible::Name), QStringLiteral("ぼくはもけもけ。"));
    EXPECT_EQ(caption->text(QAccessible::Description), QStringLiteral("字幕"));
}

TEST(ErrorBoxText, PeriodIsAddedAfterCharactersSortingAfterIt)
{
    struct Case { const char *message; const char *shown; };
    // The last character decides, compared with the period at code 2E. A slash, 2F, sorts after it
    // and gets a period; a comma, 2C, and a closing bracket, 29, sort before it and do not. A
    // period itself is not doubled, and an empty message stays empty.
    const Case cases[] = {
        {"ﾌｧｲﾙが見つかりません", "ﾌｧｲﾙが見つかりません."},
        {"I/O ｴﾗｰ (112)", "I/O ｴﾗｰ (112)"},
        {"ends with a period.", "ends with a period."},
        {"ends with a slash/", "ends with a slash/."},
        {"ends with a comma,", "ends with a comma,"},
        {"plain", "plain."},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorbox::withPeriod(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

} // namespace
