// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <QtGlobal>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/errorbox.h"
#include "sound/mixererror.h"
#include "tests/support/recordedsession.h"
#include "tests/support/frameclock.h"
#include "tests/app/modalbox.h"
#include "files/qtpaths.h"
#include "tests/support/testprogramfolder.h"
#include "tests/app/openwindow.h"
#include "tests/app/windowfixture.h"

namespace {

using namespace std::chrono_literals;

// The two spaces before the sign are part of the caption, since the tests compare the text
// exactly.
const QString kStartCaption = QStringLiteral("CLICK  > START");

// Adds colour readings to the shared window fixture. Tests drive the window through its clicks and
// frames, then compare what the window holds with what the story session has reached.
class WindowTest : public WindowFixture {
protected:
    // Tells which numbered picture is on show from the colour of one pixel, at the middle of the
    // 300 x 200 area. This works as long as the test folder's pictures differ in colour at that
    // point.
    static int shownPicture(const StoryWindow &form)
    {
        return TestProgramFolder::pictureOf(picture(form).picture().pixelColor(150, 100));
    }
    // Reads the palette's Window role rather than painted pixels, so no repaint is needed before
    // checking.
    static QColor windowColour(const StoryWindow &form) { return form.palette().color(QPalette::Window); }
    static QColor captionColour(const StoryWindow &form) { return caption(form).palette().color(QPalette::Window); }
};

TEST_F(WindowTest, OpensWithTheTitlePictureAndStartCaption)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("もけもけねふ"));
    EXPECT_EQ(form->size(), QSize(302, 235));
    EXPECT_EQ(windowColour(*form), QColor(Qt::white));
    EXPECT_EQ(caption(*form).text(), kStartCaption);
    EXPECT_EQ(caption(*form).geometry(), QRect(0, 200, 301, 33));
    EXPECT_EQ(captionColour(*form), QColor(198, 224, 244));
    EXPECT_EQ(caption(*form).palette().color(QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_EQ(caption(*form).font().pixelSize(), 15);
    EXPECT_TRUE(caption(*form).font().bold());
    EXPECT_EQ(picture(*form).geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(picture(*form).picture().format(), QImage::Format_RGB888);
    // Number 0 is the title picture, 00.bmp, and it is there before any frame has been run.
    EXPECT_EQ(shownPicture(*form), 0);
    // The bullet lies beyond the client area's right edge.
    EXPECT_GE(bullet(*form).x(), form->width());
    // The arrow reaches the window itself, the dot what was opened along with it, here the session
    // that keeps the story's position.
    EXPECT_EQ(form.session->story().step(), 0);
}

// A session taken from a starter is asked for once the controls are built, so
// that what it waits for is waited for beside them; a session that cannot
// start leaves no window behind, shown or not.
TEST_F(WindowTest, TheControlsAreBuiltBeforeTheSessionIsAskedFor)
{
    const auto storyWindows = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<StoryWindow *>(widget) != nullptr;
        return count;
    };
    const int before = storyWindows();
    RecordedSession made = makeRecordedSession(folder.programFolder(), [this] { return now; }, {});
    bool controlsWereThere = false;
    StoryWindow form([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *building = qobject_cast<StoryWindow *>(widget))
                controlsWereThere = controlsWereThere || building->findChild<CaptionStrip *>(QStringLiteral("caption"));
        return std::move(made.session);
    });
    EXPECT_TRUE(controlsWereThere) << "the session was asked for before the controls were built";
    EXPECT_EQ(caption(form).text(), kStartCaption);
    EXPECT_EQ(form.size(), QSize(302, 235));

    EXPECT_THROW(StoryWindow([]() -> std::unique_ptr<session::StorySession> {
                     throw sound::MixerError("no sound output");
                 }),
                 sound::MixerError);
    EXPECT_EQ(storyWindows(), before + 1) << "a window whose session failed was left behind";
}

// The window and its first picture never wait for the sound output: it is
// opened once the first frame is on screen and handed to the session on the
// window's thread. A click before then is heard once it is open; an output
// that fails is told once, on the window's thread, and the story plays on
// without sound (the program then ends after its box).
TEST_F(WindowTest, TheSoundOutputOpensAfterTheFirstFrameAndAnEarlyClickIsHeard)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the output fails" : "the output opens");
        const folders::ProgramFolder programFolder = folder.programFolder();
        auto made = std::make_unique<session::StorySession>(
            programFolder, session::StartupFiles::readWhenAsked(programFolder), [this] { return now; });
        session::StorySession &session = *made;
        StoryWindow form(std::move(made));
        std::atomic<RecordingMixer *> heard{nullptr};
        std::atomic<bool> opening{false};
        std::vector<std::string> failures;
        int failuresOnAnotherThread = 0;
        showActive(form);
        form.openSoundOutput(
            [&, fails]() -> std::unique_ptr<sound::WaveMixer> {
                opening = true;
                if (fails)
                    throw sound::MixerError("no sound output");
                auto output = std::make_unique<RecordingMixer>();
                heard = output.get();
                return output;
            },
            [&](const std::exception_ptr &failure) {
                failuresOnAnotherThread += QThread::currentThread() != form.thread();
                failures.push_back(errorbox::messageOf(failure).toStdString());
            });
        // The first click, before the output is open.
        click(form);
        EXPECT_EQ(session.story().step(), 1);
        EXPECT_EQ(session.soundOutput(), sound::EffectOutput::State::Opening);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session.soundOutput() != sound::EffectOutput::State::Opening; }));
        EXPECT_TRUE(opening);
        EXPECT_EQ(failuresOnAnotherThread, 0);
        if (fails) {
            EXPECT_EQ(session.soundOutput(), sound::EffectOutput::State::Failed);
            EXPECT_EQ(failures, std::vector<std::string>{"no sound output"});
            click(form);
            EXPECT_EQ(session.story().step(), 2) << "the story stopped without sound";
            continue;
        }
        EXPECT_TRUE(failures.empty());
        ASSERT_EQ(session.soundOutput(), sound::EffectOutput::State::Open);
        ASSERT_NE(heard.load(), nullptr);
        const std::vector<RecordingMixer::Played> first = heard.load()->takePlays();
        ASSERT_FALSE(first.empty()) << "the early click was not heard";
        EXPECT_EQ(first.front(), (RecordingMixer::Played{0, "1.wav"}));
        click(form);
        EXPECT_EQ(heard.load()->takePlays().front(), (RecordingMixer::Played{0, "1.wav"}));
    }
}

TEST_F(WindowTest, DesignFontHasAJapaneseStandIn)
{
    auto form = open();
    const QFontInfo used(caption(*form).font());
    // QFontInfo describes the font Qt really found, while font() gives the one asked for. A
    // missing design font therefore shows up here as its replacement, and either family name will
    // do.
    EXPECT_TRUE(used.family().contains(QStringLiteral("IPA"), Qt::CaseInsensitive)
                || used.family().contains(QStringLiteral("CJK"), Qt::CaseInsensitive))
        << used.family().toStdString();
}

TEST_F(WindowTest, MissingTitlePictureIsReportedAndTheStoryStillPlays)
{
    folder.remove(folder.cg("00.bmp"));
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
    auto form = open();

    ASSERT_EQ(boxes.seen().size(), 1u);
    const QString path = QDir::toNativeSeparators(files::toQString(folder.cg("00.bmp")));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("ﾌｧｲﾙ %1 は開けません.").arg(path));
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("もけもけねふ"));
    EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList{QStringLiteral("OK")});

    // The rest of start-up was skipped: designed size and colour, bullet shown.
    EXPECT_EQ(form->size(), QSize(506, 356));
    EXPECT_EQ(windowColour(*form), QApplication::palette().color(QPalette::Button));
    EXPECT_TRUE(bullet(*form).isVisible());
    EXPECT_EQ(bullet(*form).text(), QStringLiteral("●"));

    // The first frame gives the picture a blank white bitmap.
    frame(*form);
    EXPECT_EQ(picture(*form).picture().size(), QSize(300, 200));
    EXPECT_EQ(picture(*form).picture().pixelColor(150, 100), QColor(Qt::white));

    click(*form);
    EXPECT_EQ(caption(*form).text(), QStringLiteral("！"));
    frame(*form);
    EXPECT_EQ(shownPicture(*form), 1);
}

TEST_F(WindowTest, PlayerDataFailuresAtStartAreReportedAndTheStoryStillPlays)
{
    struct Case {
        const char *name;
        std::function<void(TestProgramFolder &)> spoil;
        QString shown;
        std::int32_t money;  // what the record holds afterwards
    };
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
        OpenWindow form;
        {
            ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
            form = makeWindow(spoilt.programFolder());
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].text, c.shown);
            EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("もけもけねふ"));
        }
        form->show();
        EXPECT_EQ(form.session->playerData().record.money, c.money);
        EXPECT_EQ(form->size(), QSize(506, 356));
        EXPECT_EQ(windowColour(*form), QApplication::palette().color(QPalette::Button));
        EXPECT_EQ(shownPicture(*form), 0);
        click(*form);
        EXPECT_EQ(caption(*form).text(), QStringLiteral("！"));
    }
}

// The story's colours and captions as the session reports them, on screen.
TEST_F(WindowTest, ColoursAndCaptionsReachTheScreen)
{
    auto form = open();
    struct Step {
        int step;
        QColor window;
        QColor caption;
        QString text;
    };
    // One window walks through all the rows, so they are listed in story order. The null string at
    // step 57 equals an empty caption, as Qt compares the two as equal.
    const Step steps[] = {
        {1, Qt::white, QColor(198, 224, 244), QStringLiteral("！")},
        {56, Qt::white, QColor(198, 224, 244), QStringLiteral("・・・")},
        {57, Qt::black, Qt::black, QString()},
        {78, Qt::white, Qt::white, QStringLiteral("だれか僕の顔を思い出してくれよ！！！！！！！")},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE("step " + std::to_string(s.step));
        stepTo(form, s.step);
        EXPECT_EQ(windowColour(*form), s.window);
        EXPECT_EQ(captionColour(*form), s.caption);
        EXPECT_EQ(caption(*form).text(), s.text);
    }
    EXPECT_EQ(shownPicture(*form), 1);
}

TEST_F(WindowTest, TimerRestsWhileTheSceneIsSettled)
{
    auto form = open();
    // Draws what opening left pending; with nothing more to draw the timer stops.
    frame(*form);
    EXPECT_FALSE(frameTimer(*form).isActive());
    click(*form);  // a new picture waits to be drawn
    EXPECT_TRUE(frameTimer(*form).isActive());
    EXPECT_EQ(shownPicture(*form), 0);
    frame(*form);
    EXPECT_EQ(shownPicture(*form), 1);
    EXPECT_FALSE(frameTimer(*form).isActive());
    // No frame is run between these clicks, so the animation that begins at step 22 has not drawn
    // anything yet when the loop below starts.
    while (form.session->story().step() < 22)
        click(*form);
    // Each frame draws one picture: the first frame shows 2 and the seventh 8, with one still to
    // come. The eighth, after the loop, shows 9 and lets the timer rest.
    for (int f = 0; f < 7; ++f) {  // the brick animation keeps it going
        frame(*form);
        EXPECT_TRUE(frameTimer(*form).isActive()) << "frame " << f;
    }
    frame(*form);
    EXPECT_EQ(shownPicture(*form), 9);
    EXPECT_FALSE(frameTimer(*form).isActive());
}

TEST_F(WindowTest, AnyButtonAnywhereOnTheWindowAdvances)
{
    auto form = open();
    struct Press {
        const char *where;
        QPoint at;
        Qt::MouseButton button;
    };
    // The points sit on the edges of the layout. The picture ends at (299, 199) and the caption
    // covers x 0 to 300 and y 200 to 232, so x = 301 and y = 234 in the 302 x 235 window belong to
    // neither.
    const Press presses[] = {
        {"picture, left", {150, 100}, Qt::LeftButton},       {"picture, right", {10, 10}, Qt::RightButton},
        {"picture, middle", {299, 199}, Qt::MiddleButton},   {"caption strip", {100, 220}, Qt::LeftButton},
        {"caption strip, right", {5, 232}, Qt::RightButton}, {"right margin", {301, 100}, Qt::LeftButton},
        {"bottom margin", {150, 234}, Qt::MiddleButton},
    };
    int step = 0;
    for (const Press &p : presses) {
        SCOPED_TRACE(p.where);
        press(*form, p.at, p.button);
        // The expected step rises by one per press, so a press that is lost or counted twice fails
        // here.
        EXPECT_EQ(form.session->story().step(), ++step);
    }
}

TEST_F(WindowTest, EachPressOfADoubleClickCounts)
{
    auto form = open();
    // Qt delivers the second press as a double-click event rather than a plain press. Both must
    // advance the story, hence step 2.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(form.session->story().step(), 2);
    EXPECT_EQ(caption(*form).text(), QStringLiteral("ぼくはもけもけ。"));
}

TEST_F(WindowTest, FramesGoOnWhileABoxIsOpen)
{
    auto form = open();
    frame(*form);
    while (form.session->story().step() < 22)
        click(*form);
    // Real ticks now: they must go on while the box is open.
    frameTimer(*form).setInterval(render::kTimerInterval);
    std::vector<int> shown;
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
    boxes.whileOpen = [&](QMessageBox &) {
        for (int i = 0; i < 4; ++i) {
            // One frame is due: the next real tick draws it, however long
            // the machine takes to deliver it.
            const int before = shownPicture(*form);
            now += kOneFrame;
            static_cast<void>(QTest::qWaitFor([&] { return shownPicture(*form) != before; }, 5000));
            shown.push_back(shownPicture(*form));
        }
    };
    errorbox::show(QStringLiteral("test"));
    ASSERT_EQ(boxes.seen().size(), 1u);
    // The frames before the box showed the title; each tick since has drawn
    // one more picture of the animation.
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(WindowTest, CaptionLinesReachScreenReaders)
{
    auto form = open();
    // Qt keeps ownership of this interface, so the test must not delete it. It is looked up once,
    // before the clicks, and must still report the caption's later text.
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(&::caption(*form));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("CLICK  > START"));
    click(*form);
    click(*form);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("ぼくはもけもけ。"));
    // The name changes with each line, while the description says what the strip is.
    EXPECT_EQ(strip->text(QAccessible::Description), QStringLiteral("字幕"));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Read out as it changes, wherever the focus is.
    EXPECT_EQ(strip->role(), QAccessible::Notification);
#endif
}

TEST_F(WindowTest, ALineIsAnnouncedRatherThanPresentedAsANotification)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    GTEST_SKIP() << "Qt " << qVersion() << " cannot announce a text to assistive technology (Qt 6.8 can): "
                 << "there the caption is a notification, which a reader reads out as it appears";
#else
    // The announcement itself goes out through the desktop's bus, which the
    // test platform has not: the AT-SPI test hears it. Here: a reader says
    // what the strip is ("字幕") only when asked, never "notification"
    // before every line.
    auto form = open();
    click(*form);
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(&::caption(*form));
    ASSERT_NE(strip, nullptr);
    // The role is what differs from older Qt: plain text here, a notification there. Name and
    // description stay the same in both.
    EXPECT_EQ(strip->role(), QAccessible::StaticText);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("！"));
    EXPECT_EQ(strip->text(QAccessible::Description), QStringLiteral("字幕"));
#endif
}

// A desktop in its dark colour scheme hands the program a dark palette (Qt
// 6.8 follows the scheme's changes while the program runs). The boxes take
// it, as every other program's do; the story keeps its own colours.
TEST_F(WindowTest, ADarkDesktopDarkensTheBoxesButNeverTheStory)
{
    struct PaletteBack {
        QPalette before = QApplication::palette();
        ~PaletteBack() { QApplication::setPalette(before); }
    } back;
    auto form = open();
    QPalette dark(QColor(60, 60, 60), QColor(40, 40, 40));
    QApplication::setPalette(dark);
    const auto storyLooksItsOwn = [&](const QColor &window) {
        EXPECT_EQ(windowColour(*form), window);
        EXPECT_EQ(captionColour(*form), QColor(198, 224, 244));
        EXPECT_EQ(caption(*form).palette().color(QPalette::WindowText), QColor(128, 128, 128));
    };
    storyLooksItsOwn(Qt::white);
    click(*form);
    storyLooksItsOwn(Qt::white);

    QColor boxBackground;
    ModalBoxWatcher boxes([&](QMessageBox &box) {
        boxBackground = box.palette().color(QPalette::Window);
        ModalBoxWatcher::pressButton(QStringLiteral("OK"))(box);
    });
    errorbox::show(QStringLiteral("test"));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxBackground, dark.color(QPalette::Window));

    // And back to light while the story runs: still the story's colours.
    QApplication::setPalette(back.before);
    storyLooksItsOwn(Qt::white);
}

TEST(ErrorBoxText, PeriodIsAddedAfterCharactersSortingAfterIt)
{
    struct Case {
        const char *message;
        const char *shown;
    };
    // The last character decides. "/" comes directly after "." in character order, so it gains a
    // period, as letters and kana do; ")" and "," come before it and are left alone, as is a
    // period itself. An empty message stays empty.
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

}  // namespace
