// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QMetaMethod>
#include <QTest>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>

#include "tests/support/filebytes.h"
#include "app/firstlookfilter.h"
#include "tests/support/heldfileaccess.h"
#include "tests/support/logcapture.h"
#include "tests/app/modalbox.h"
#include "sound/mixererror.h"
#include "playerdata/playerfile.h"
#include "tests/support/testprogramfolder.h"
#include "tests/app/openwindow.h"
#include "tests/support/tmpfsmount.h"

#ifdef __unix__
#include <unistd.h>
#endif

namespace {

const QString kYes = QStringLiteral("はい(&Y)");
const QString kNo = QStringLiteral("いいえ(&N)");
const QString kGameResetQuestion = QStringLiteral("初期化しますがよろしいですか？");
const QString kFullResetQuestion
    = QStringLiteral("【!!】全てのゲームデータを完全初期化しますがよろしいですか？\n"
                     "(※この初期化は、クリア回数やエンディングデータなど全てを初期化するものです。)");

class ResetKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A played game: every kind of field away from its reset value.
        playerdata::PlayerData data;
        playerdata::applyGameDefaults(data.record);
        auto &r = data.record;
        r.name = "\x82\xe0\x82\xaf";  // Shift-JIS bytes stay bytes
        r.money = 123456;
        r.day = 40;
        r.fame = 7;
        r.nums1[500] = 99;
        r.bed[3].name = "patient";
        r.clear1 = 3;
        r.clear2 = 2;
        r.clear3 = 1;
        r.ending[23] = 1;
        r.ending[999] = 255;
        data.extraValue = -77;
        playerdata::savePlayerData(folder.programFolder(), data);
        std::filesystem::remove(results());
        original = *bytesIfAny(myDat());
        // A question's first look is timed on a clock that moves only when
        // the test reads the question: a busy machine cannot make a press
        // "at once" come late.
        FirstLookFilter::useClock([this] { return lookNow; });
    }
    void TearDown() override { FirstLookFilter::useClock(nullptr); }

    // Longer than the first look, as a reader who has read the question
    // once it is on the screen.
    void readTheQuestion(QMessageBox &box)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        lookNow += FirstLookFilter::kFirstLook + std::chrono::milliseconds(150);
        // The reader's press comes later than the taps before it as the
        // window system times them, in whole milliseconds: a release and a
        // press of one time are a held key's repeat.
        QTest::qWait(2);
    }

    OpenWindow open()
    {
        auto form = makeWindow(folder.programFolder());
        showActive(*form);
        return form;
    }

    // Presses a key on the window and answers the box that it opens; a
    // reset it starts is written before this returns.
    std::vector<ModalBoxWatcher::Seen> pressAndAnswer(const OpenWindow &form, Qt::Key key,
                                                      ModalBoxWatcher::Answer answer,
                                                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                                      std::function<void(QMessageBox &)> whileOpen = {})
    {
        ModalBoxWatcher boxes(std::move(answer));
        boxes.whileOpen = std::move(whileOpen);
        activate(*form);
        QTest::keyClick(form.get(), key, modifiers);
        EXPECT_TRUE(waitForReset(form)) << "the reset was never written";
        return boxes.seen();
    }

    // Enter, answered Yes, with the reset's save held by `files` at its
    // first write until the test releases it: the key's handler has
    // returned and the save has begun.
    void startHeldReset(const OpenWindow &form, HeldFileAccess &files)
    {
        form.session->setFileAccess(files);
        files.hold();
        {
            ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(kYes));
            activate(*form);
            QTest::keyClick(form.get(), Qt::Key_Return);
            ASSERT_EQ(boxes.seen().size(), 1u);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return files.writesBegun(myDat()) == 1; }));
    }

    std::filesystem::path myDat() const { return folder.programFolder().playerFile(); }
    std::filesystem::path results() const { return folder.programFolder().resultsFile(); }

    TestProgramFolder folder;
    std::string original;
    FirstLookFilter::Clock::time_point lookNow = FirstLookFilter::Clock::time_point{} + std::chrono::hours(1000);
};

TEST_F(ResetKeys, AnswersOtherThanYesChangeNothing)
{
    struct Case {
        const char *name;
        Qt::Key key;
        ModalBoxWatcher::Answer answer;
    };
    const Case cases[] = {
        {"Enter, No", Qt::Key_Return, ModalBoxWatcher::pressButton(kNo)},
        {"Enter, Escape", Qt::Key_Return, ModalBoxWatcher::pressKey(Qt::Key_Escape)},
        {"Enter, Alt+N", Qt::Key_Return, ModalBoxWatcher::pressKey(Qt::Key_N, Qt::AltModifier)},
        {"Enter, box closed", Qt::Key_Return, ModalBoxWatcher::closeWindow()},
        {"F12, No", Qt::Key_F12, ModalBoxWatcher::pressButton(kNo)},
        {"F12, box closed", Qt::Key_F12, ModalBoxWatcher::closeWindow()},
    };
    auto form = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form.mixer->plays.clear();
        std::vector<RecordingMixer::Played> playedWhileAsking;
        const auto seen = pressAndAnswer(form, c.key, c.answer, Qt::NoModifier,
                                         [&](QMessageBox &) { playedWhileAsking = form.mixer->plays; });
        ASSERT_EQ(seen.size(), 1u);
        // The click was played before the question was shown, whatever the answer.
        const std::vector<RecordingMixer::Played> click{{0, "1.wav"}};
        EXPECT_EQ(playedWhileAsking, click);
        EXPECT_EQ(form.mixer->plays, click);
        EXPECT_EQ(form.session->playerData().record.money, 123456);
        EXPECT_EQ(*bytesIfAny(myDat()), original);
        EXPECT_FALSE(std::filesystem::exists(results()));
    }
}

TEST_F(ResetKeys, TheQuestionsAndTheirBox)
{
    auto form = open();
    struct Case {
        Qt::Key key;
        QString text;
    };
    // What the window shows of the input it took: the story's caption and
    // sounds, its size (the zoom), full screen, the history and the key list.
    const auto behind = [&] {
        return std::tuple(caption(*form).text(), form->size(), form->isFullScreen(), historyView(*form).isVisible(),
                          form->findChild<QWidget *>(QStringLiteral("keys"))->isVisible(), form.mixer->plays);
    };
    for (const Case &c : {Case{Qt::Key_Return, kGameResetQuestion}, Case{Qt::Key_Enter, kGameResetQuestion},
                          Case{Qt::Key_F12, kFullResetQuestion}}) {
        // The window behind the question takes no input, as behind a modal
        // box: not even once the reader has made it the active one.
        bool askedOverTheWindow = false;
        bool boxActiveAgain = false;
        std::optional<decltype(behind())> before;
        std::optional<decltype(behind())> after;
        const auto seen
            = pressAndAnswer(form, c.key, ModalBoxWatcher::pressButton(kNo), Qt::NoModifier, [&](QMessageBox &box) {
                  askedOverTheWindow = box.windowHandle()->transientParent() == form->windowHandle();
                  before = behind();
                  activate(*form);
                  for (const QKeyCombination key :
                       {QKeyCombination(Qt::Key_Space), QKeyCombination(Qt::Key_Right), Qt::CTRL | Qt::Key_Plus,
                        QKeyCombination(Qt::Key_F11), QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::Key_Up),
                        QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_F12)})
                      QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
                  wheel(*form, QPointF(150, 100), 120, Qt::NoModifier);
                  wheel(*form, QPointF(150, 100), 120, Qt::ControlModifier);
                  QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
                  // A press behind brings the question back to the front.
                  click(*form);
                  boxActiveAgain = ModalBoxWatcher::waitForFocus(box);
                  after = behind();
              });
        // One question: the reset keys pressed behind it asked nothing more.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(askedOverTheWindow);
        EXPECT_TRUE(boxActiveAgain);
        EXPECT_TRUE(before == after) << "the window behind the question took input";
        EXPECT_EQ(seen[0].title, QStringLiteral("確認"));
        EXPECT_EQ(seen[0].text, c.text);
        EXPECT_EQ(seen[0].icon, QMessageBox::Question);
        EXPECT_EQ(seen[0].buttons, (QStringList{kYes, kNo}));
        EXPECT_EQ(seen[0].defaultButton, kYes);
        EXPECT_EQ(seen[0].escapeButton, kNo);
    }
}

TEST_F(ResetKeys, OtherKeysDoNothing)
{
    auto form = open();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Escape, Qt::Key_F11, Qt::Key_A, Qt::Key_Tab}) {
        const auto seen = pressAndAnswer(form, key, ModalBoxWatcher::pressButton(kYes));
        EXPECT_TRUE(seen.empty()) << key;
    }
    EXPECT_EQ(*bytesIfAny(myDat()), original);
}

TEST_F(ResetKeys, GameResetKeepsTheKeptDataAndWritesBothFiles)
{
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ModalBoxWatcher::Answer answer;
    };
    const Case cases[] = {
        {"Yes button", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressButton(kYes)},
        {"Enter in the box", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_Return)},
        {"Alt+Y in the box", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_Y, Qt::AltModifier)},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, ModalBoxWatcher::pressButton(kYes)},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, ModalBoxWatcher::pressButton(kYes)},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, ModalBoxWatcher::pressButton(kYes)},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, ModalBoxWatcher::pressButton(kYes)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // An older, longer results file is replaced, not appended to.
            std::ofstream(results(), std::ios::binary) << std::string(500, 'x');
        }
        auto form = open();
        ASSERT_EQ(pressAndAnswer(form, c.key, c.answer, c.modifiers).size(), 1u);

        const auto &r = form.session->playerData().record;
        EXPECT_EQ(r.money, 2500);  // ending entry 23 is set
        EXPECT_EQ(r.day, 1);
        EXPECT_EQ(r.fame, 50);
        EXPECT_EQ(r.nums1[500], 0);
        EXPECT_TRUE(r.bed[3].name.empty());
        EXPECT_EQ(r.name, "\x82\xe0\x82\xaf");
        EXPECT_EQ(r.clear1, 3);
        EXPECT_EQ(r.ending[999], 255);
        EXPECT_EQ(form.session->playerData().extraValue, -77);

        EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(form.session->playerData()));
        EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);

        // Back to the played game for the next case.
        std::ofstream(myDat(), std::ios::binary) << original;
    }
}

TEST_F(ResetKeys, FullResetClearsTheKeptDataToo)
{
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        std::ofstream(myDat(), std::ios::binary) << original;
        auto form = open();
        ASSERT_EQ(pressAndAnswer(form, Qt::Key_F12, ModalBoxWatcher::pressButton(kYes), modifiers).size(), 1u);
        const auto &r = form.session->playerData().record;
        EXPECT_EQ(r.money, 500);
        EXPECT_EQ(r.clear1, 0);
        EXPECT_EQ(r.clear2, 0);
        EXPECT_EQ(r.clear3, 0);
        EXPECT_EQ(r.ending[23], 0);
        EXPECT_EQ(r.ending[999], 0);
        EXPECT_EQ(r.name, "\x82\xe0\x82\xaf");
        EXPECT_EQ(form.session->playerData().extraValue, -77);
        EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(form.session->playerData()));
        EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);
    }
}

TEST_F(ResetKeys, AResetCreatesAMissingDataFile)
{
    std::filesystem::remove(myDat());
    OpenWindow form;
    {
        ModalBoxWatcher startBox(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
        form = open();
        ASSERT_EQ(startBox.seen().size(), 1u);  // the missing file at start
    }
    ASSERT_EQ(pressAndAnswer(form, Qt::Key_Return, ModalBoxWatcher::pressButton(kYes)).size(), 1u);
    playerdata::PlayerData expected;
    playerdata::applyGameDefaults(expected.record);
    EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(expected));
    EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);
}

// What a window gets while a key is held down: the platform repeats the key,
// each time a release and a press, both marked as auto-repeated.
void repeatKey(QWidget &widget, Qt::Key key, Qt::KeyboardModifiers modifiers, int times)
{
    for (int i = 0; i < times; ++i) {
        qt_handleKeyEvent(widget.windowHandle(), QEvent::KeyRelease, key, modifiers, QString(), true);
        qt_handleKeyEvent(widget.windowHandle(), QEvent::KeyPress, key, modifiers, QString(), true);
    }
}

constexpr int kRepeats = 10;  // a key held for a second or so

TEST_F(ResetKeys, AHeldKeyAsksOnceAndOnlyAFreshPressAnswers)
{
    struct Case {
        const char *name;
        Qt::Key key;  // held down: pressed once, then repeated into the box and after it
        Qt::KeyboardModifiers modifiers;
        ModalBoxWatcher::Answer answer;  // a fresh press or a click, once the repeats went by
        std::int32_t money;  // after the answer; 123456 when nothing was reset
    };
    const Case cases[] = {
        {"Enter held, then No", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressButton(kNo), 123456},
        {"Enter held, then Escape", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_Escape), 123456},
        {"Enter held, then N", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_N), 123456},
        {"Enter held, then the box closed", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::closeWindow(), 123456},
        {"Enter held, then a fresh Enter", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_Return),
         2500},
        {"Enter held, then a fresh Y", Qt::Key_Return, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_Y), 2500},
        {"keypad Enter held, then Escape", Qt::Key_Enter, Qt::KeypadModifier, ModalBoxWatcher::pressKey(Qt::Key_Escape),
         123456},
        {"Shift+Enter held, then No", Qt::Key_Return, Qt::ShiftModifier, ModalBoxWatcher::pressButton(kNo), 123456},
        {"F12 held, then Escape", Qt::Key_F12, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_Escape), 123456},
        {"F12 held, then a fresh Enter", Qt::Key_F12, Qt::NoModifier, ModalBoxWatcher::pressKey(Qt::Key_Return), 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(myDat(), std::ios::binary | std::ios::trunc) << original;
        auto form = open();
        bool openAfterRepeats = false;
        ModalBoxWatcher boxes([&](QMessageBox &box) {
            repeatKey(box, c.key, c.modifiers, kRepeats);
            openAfterRepeats = box.isVisible();
            c.answer(box);
        });
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyPress, c.key, c.modifiers);
        // Still held after the answer: the repeats reach the window again.
        repeatKey(*form, c.key, c.modifiers, kRepeats);
        qt_handleKeyEvent(form->windowHandle(), QEvent::KeyRelease, c.key, c.modifiers);
        ASSERT_TRUE(waitForReset(form));

        EXPECT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(openAfterRepeats) << "the key's repeats answered the box";
        EXPECT_EQ(form.session->playerData().record.money, c.money);
        if (c.money == 123456) {
            EXPECT_TRUE(bytesIfAny(myDat()) == original) << "the player data file was changed";
            EXPECT_FALSE(std::filesystem::exists(results()));
        } else {
            EXPECT_TRUE(bytesIfAny(myDat()) == playerdata::writePlayerFile(form.session->playerData()))
                << "the player data file was not rewritten";
            EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);
            std::filesystem::remove(results());
        }
    }
}

TEST_F(ResetKeys, RepeatedKeysNeverAnswerTheBox)
{
    // Keys that answer the box when pressed afresh; repeated, each is
    // ignored, whatever key opened the box.
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Y", Qt::Key_Y, Qt::NoModifier},          {"Alt+Y", Qt::Key_Y, Qt::AltModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},  {"Escape", Qt::Key_Escape, Qt::NoModifier},
        {"N", Qt::Key_N, Qt::NoModifier},          {"Alt+N", Qt::Key_N, Qt::AltModifier},
    };
    auto form = open();
    for (Qt::Key opener : {Qt::Key_Return, Qt::Key_F12}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (opener == Qt::Key_F12 ? " into F12's box" : " into Enter's box"));
            bool openAfterRepeats = false;
            const auto seen = pressAndAnswer(form, opener, [&](QMessageBox &box) {
                repeatKey(box, c.key, c.modifiers, 3);
                openAfterRepeats = box.isVisible();
                ModalBoxWatcher::pressButton(kNo)(box);
            });
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_TRUE(openAfterRepeats);
            EXPECT_TRUE(bytesIfAny(myDat()) == original) << "the player data file was changed";
        }
    }
}

// A key pressed and released as the window system delivers it.
void tapKey(QWidget &widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    qt_handleKeyEvent(widget.windowHandle(), QEvent::KeyPress, key, modifiers);
    qt_handleKeyEvent(widget.windowHandle(), QEvent::KeyRelease, key, modifiers);
}

TEST_F(ResetKeys, AQuestionIsAnsweredYesOnlyOnceItCanHaveBeenSeen)
{
    // Presses that come with the one that asked (a double tap of Enter, F12
    // and Enter in one run): none answers Yes.
    struct Press {
        const char *name;
        std::function<void(QMessageBox &)> press;
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](QMessageBox &box) { tapKey(box, k, m); };
    };
    const Press tooSoon[] = {
        {"Enter", key(Qt::Key_Return)},
        {"keypad Enter", key(Qt::Key_Enter, Qt::KeypadModifier)},
        {"Y", key(Qt::Key_Y)},
        {"Alt+Y", key(Qt::Key_Y, Qt::AltModifier)},
        {"Space", key(Qt::Key_Space)},
        {"a click on Yes",
         [](QMessageBox &box) {
             for (QAbstractButton *button : box.buttons())
                 if (button->text() == kYes)
                     QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {},
                                       button->mapTo(&box, button->rect().center()));
         }},
    };
    auto form = open();
    for (Qt::Key opener : {Qt::Key_Return, Qt::Key_F12}) {
        for (const Press &p : tooSoon) {
            SCOPED_TRACE(std::string(p.name)
                         + (opener == Qt::Key_F12 ? " at once into F12's box" : " at once into Enter's box"));
            bool stillOpen = false;
            const auto seen = pressAndAnswer(form, opener, [&](QMessageBox &box) {
                p.press(box);
                stillOpen = box.isVisible();
                ModalBoxWatcher::pressButton(kNo)(box);
            });
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_TRUE(stillOpen) << "answered before it could be seen";
            EXPECT_TRUE(bytesIfAny(myDat()) == original) << "the player data file was changed";
            EXPECT_FALSE(std::filesystem::exists(results()));
        }
    }

    // No may come at once; Yes, once the question can have been read.
    struct Answer {
        const char *name;
        bool readFirst;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::int32_t money;  // 123456: nothing was reset
    };
    const Answer answers[] = {
        {"Escape at once", false, Qt::Key_Escape, Qt::NoModifier, 123456},
        {"N at once", false, Qt::Key_N, Qt::NoModifier, 123456},
        {"Alt+N at once", false, Qt::Key_N, Qt::AltModifier, 123456},
        {"Enter after reading", true, Qt::Key_Return, Qt::NoModifier, 2500},
        {"Y after reading", true, Qt::Key_Y, Qt::NoModifier, 2500},
    };
    for (const Answer &a : answers) {
        SCOPED_TRACE(a.name);
        writeBytes(myDat(), original);
        form = open();
        bool tooSoonAnswered = false;
        const auto seen = pressAndAnswer(form, Qt::Key_Return, [&](QMessageBox &box) {
            tapKey(box, Qt::Key_Return);  // the second tap of a double tap, ignored
            tooSoonAnswered = !box.isVisible();
            if (a.readFirst)
                readTheQuestion(box);
            tapKey(box, a.key, a.modifiers);
        });
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(tooSoonAnswered);
        EXPECT_EQ(form.session->playerData().record.money, a.money);
        EXPECT_EQ(std::filesystem::exists(results()), a.money != 123456);
        std::filesystem::remove(results());
    }
}

// A reader who pressed Enter by habit and reads on with Space or Right: the
// story's keys neither answer the question (はい has the focus, and a focused
// button takes Space) nor move the story on behind it, however long after the
// first look they come. Only Enter, Y or a click answers Yes.
TEST_F(ResetKeys, TheStorysKeysNeverAnswerTheQuestion)
{
    struct Case {
        const char *name;
        std::vector<Qt::Key> keys;  // tapped one after another, once the question was read
    };
    const Case cases[] = {
        {"Space", {Qt::Key_Space}},
        {"Right", {Qt::Key_Right}},
        {"Space, Space, Right, Space", {Qt::Key_Space, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space}},
        {"Right, then Space", {Qt::Key_Right, Qt::Key_Space}},
    };
    auto form = open();
    for (Qt::Key opener : {Qt::Key_Return, Qt::Key_F12}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (opener == Qt::Key_F12 ? " into F12's box" : " into Enter's box"));
            bool stillOpen = false;
            QString focused;
            const auto seen = pressAndAnswer(form, opener, [&](QMessageBox &box) {
                readTheQuestion(box);
                for (Qt::Key key : c.keys) {
                    tapKey(box, key);
                    QTest::qWait(20);  // an animated click would land meanwhile
                }
                stillOpen = box.isVisible();
                if (auto *button = qobject_cast<QAbstractButton *>(box.focusWidget()))
                    focused = button->text();
                ModalBoxWatcher::pressButton(kNo)(box);
            });
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_TRUE(stillOpen) << "a story key answered the question";
            EXPECT_EQ(focused, kYes) << "a story key moved the focus";
            EXPECT_EQ(form.session->story().step(), 0) << "the story moved on behind the question";
            EXPECT_EQ(form.session->playerData().record.money, 123456);
            EXPECT_TRUE(bytesIfAny(myDat()) == original) << "the player data file was changed";
            EXPECT_FALSE(std::filesystem::exists(results()));
        }
    }
    // Once the question is answered, the story's keys are the story's again.
    activate(*form);
    tapKey(*form, Qt::Key_Space);
    EXPECT_EQ(form.session->story().step(), 1);
}

// A key event as the window system delivers it, at a time of its own.
void sendAt(QWidget &widget, QEvent::Type type, Qt::Key key, quint64 time)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(widget.windowHandle(), &event);
}

TEST_F(ResetKeys, UnmarkedRepeatsAreKnownByTheirTime)
{
    // X11 repeats a held key as a release and a press of the same time. When
    // the pair arrives just as the focus moves to another window, nothing
    // marks it as a repeat; its equal times still tell.
    auto form = open();
    quint64 time = 10'000'000;
    {
        SCOPED_TRACE("on the window");
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(kYes));
        sendAt(*form, QEvent::KeyRelease, Qt::Key_Return, time);
        // The platform asks the object with the focus before it runs the
        // window's shortcut: taking the question keeps the reset key's
        // action from running.
        QKeyEvent shortcutCheck(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
        shortcutCheck.setTimestamp(time);
        shortcutCheck.ignore();
        QCoreApplication::sendEvent(form.get(), &shortcutCheck);
        EXPECT_TRUE(shortcutCheck.isAccepted()) << "the repeat was not taken before the shortcut";
        sendAt(*form, QEvent::KeyPress, Qt::Key_Return, time);
        EXPECT_TRUE(boxes.seen().empty());
        // A fresh press a moment later is asked as usual.
        QKeyEvent fresh(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
        fresh.setTimestamp(time + 250);
        fresh.ignore();
        QCoreApplication::sendEvent(form.get(), &fresh);
        EXPECT_FALSE(fresh.isAccepted());
    }
    time += 1000;
    {
        SCOPED_TRACE("into the box, then a fresh press after a real release");
        bool openAfterPair = false;
        const auto seen = pressAndAnswer(form, Qt::Key_Return, [&](QMessageBox &box) {
            sendAt(box, QEvent::KeyRelease, Qt::Key_Return, time);
            sendAt(box, QEvent::KeyPress, Qt::Key_Return, time);
            openAfterPair = box.isVisible();
            readTheQuestion(box);
            sendAt(box, QEvent::KeyRelease, Qt::Key_Return, time + 30);
            sendAt(box, QEvent::KeyPress, Qt::Key_Return, time + 250);
        });
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(openAfterPair) << "the pair answered the box";
        EXPECT_EQ(form.session->playerData().record.money, 2500) << "the fresh press did not answer Yes";
        EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);
    }
}

// A reset never destroys what start-up did not read: data behind a title
// picture that stopped start-up, or behind a line that stopped the reading.
TEST_F(ResetKeys, AResetLosesNothingThatStartUpDidNotRead)
{
    // Line 2 (money) is no number: reading stops there, with everything after
    // it (the clear counts and the ending data among them) unread.
    const std::string badMoney = [&] {
        std::string bytes = original;
        const std::size_t at = bytes.find("\r\n") + 2;
        return bytes.replace(at, bytes.find("\r\n", at) - at, "12x");
    }();
    struct Case {
        const char *name;
        bool titleMissing;
        const char *titleBytes;  // the title picture's bytes when not missing; null: the good picture
        bool badLine;
        QString startBox;  // the text of the one box at start
    };
    const QString pictureMissing = QStringLiteral("ﾌｧｲﾙ %1 は開けません.");
    const Case cases[] = {
        {"the title picture missing", true, nullptr, false, pictureMissing},
        {"the title picture refused", false, "not a bitmap at all", false, {}},
        {"a bad number on line 2", false, nullptr, true, QStringLiteral("入力値が数値ではありません.")},
        {"the title picture missing and a bad number", true, nullptr, true, pictureMissing},
    };
    const QString titlePath
        = QDir::toNativeSeparators(QString::fromStdU16String((folder.path() / "cg" / "00.bmp").u16string()));
    const std::string titleBytes = *bytesIfAny(folder.cg("00.bmp"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(myDat(), c.badLine ? badMoney : original);
        if (c.titleMissing)
            std::filesystem::remove(folder.cg("00.bmp"));
        else
            writeBytes(folder.cg("00.bmp"), c.titleBytes ? c.titleBytes : titleBytes);

        OpenWindow form;
        {
            ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
            form = makeWindow(folder.programFolder());
            // Start-up stops at its first failure and shows that one alone.
            ASSERT_EQ(boxes.seen().size(), 1u);
            if (!c.startBox.isEmpty()) {
                EXPECT_EQ(boxes.seen()[0].text,
                          c.startBox.contains(QLatin1String("%1")) ? c.startBox.arg(titlePath) : c.startBox);
            }
        }
        showActive(*form);

        std::vector<ModalBoxWatcher::Seen> seen;
        {
            int answered = 0;
            ModalBoxWatcher boxes([&](QMessageBox &box) {
                ModalBoxWatcher::pressButton(answered++ == 0 ? kYes : QStringLiteral("OK"))(box);
            });
            QTest::keyClick(form.get(), Qt::Key_Return);
            EXPECT_TRUE(waitForReset(form));
            seen = boxes.seen();
        }

        const playerdata::PlayerRecord &r = form.session->playerData().record;
        const std::filesystem::path kept = myDat().string() + ".unread-1";
        if (!c.badLine) {
            // The data was read whole: the game reset keeps what it keeps.
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(r.name, "\x82\xe0\x82\xaf");
            EXPECT_EQ(std::tuple(r.clear1, r.clear2, r.clear3, r.ending[23], r.ending[999]),
                      std::tuple(3, 2, 1, 1, 255));
            EXPECT_EQ(r.money, 2500);
            EXPECT_EQ(form.session->playerData().extraValue, -77);
            EXPECT_FALSE(std::filesystem::exists(kept));
        } else {
            // The file as it was lies beside the new one, and the reader is told where.
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[1].icon, QMessageBox::Information);
            EXPECT_TRUE(seen[1].text.contains(QString::fromStdU16String(kept.u16string())))
                << seen[1].text.toStdString();
            EXPECT_TRUE(bytesIfAny(kept) == badMoney) << "the unread file was not kept";
        }
        EXPECT_TRUE(bytesIfAny(myDat()) == playerdata::writePlayerFile(form.session->playerData()));
        EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);

        // Once written, the file is the program's own: the next reset keeps no second copy.
        ModalBoxWatcher again(ModalBoxWatcher::pressButton(kYes));
        activate(*form);
        QTest::keyClick(form.get(), Qt::Key_Return);
        EXPECT_TRUE(waitForReset(form));
        EXPECT_EQ(again.seen().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(myDat().string() + ".unread-2"));

        form.reset();
        std::filesystem::remove(kept);
        std::filesystem::remove(results());
    }
}

// Presses Enter, confirms, and returns the error boxes that followed.
std::vector<ModalBoxWatcher::Seen> confirmedResetErrors(const OpenWindow &form)
{
    int boxes = 0;
    ModalBoxWatcher watcher([&boxes](QMessageBox &box) {
        // The question first, then the error box.
        ModalBoxWatcher::pressButton(boxes++ == 0 ? kYes : QStringLiteral("OK"))(box);
    });
    activate(*form);
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_TRUE(waitForReset(form));
    std::vector<ModalBoxWatcher::Seen> errors(watcher.seen().begin() + (watcher.seen().empty() ? 0 : 1),
                                              watcher.seen().end());
    return errors;
}

// The error box of a failed save: its first line as users know it, then the
// file and the system's reason, each on a line of its own.
QString saveFailureText(const char *message, const std::filesystem::path &file, int nativeError)
{
    return QStringLiteral("%1\nﾌｧｲﾙ: %2\n原因: %3")
        .arg(QString::fromUtf8(message), QDir::toNativeSeparators(QString::fromStdU16String(file.u16string())),
             QString::fromStdString(std::system_category().message(nativeError)));
}

TEST_F(ResetKeys, MissingDataFolderIsReportedAndNoResultsFileWritten)
{
    auto form = open();
    std::filesystem::remove_all(folder.path() / "dat");
    const LogCapture log;
    const auto errors = confirmedResetErrors(form);
    // The box keeps its words and names the file and the system's reason;
    // the log names them as the system met them.
    const QString file = QString::fromStdString((folder.path() / "dat" / "my.dat").string());
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const QString &line) {
        return line.contains(file) && line.contains("No such file");
    })) << log.lines().join('\n').toStdString();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, saveFailureText("不正なﾌｧｲﾙ名です.", myDat(), ENOENT));
    EXPECT_EQ(errors[0].title, QStringLiteral("もけもけねふ"));
    EXPECT_EQ(errors[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(std::filesystem::exists(results()));
    // The record keeps its reset values.
    EXPECT_EQ(form.session->playerData().record.money, 2500);
}

// The program folder cannot take the results file (here a folder stands in
// its place), the data folder can: my.dat is reset and written, and the box
// says so after the failure's own lines.
TEST_F(ResetKeys, AFailedResultsFileSaysThatThePlayerDataWasReset)
{
    std::filesystem::create_directories(results() / "in the way");
    auto form = open();
    const auto errors = confirmedResetErrors(form);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text,
              saveFailureText("ﾌｧｲﾙへのｱｸｾｽが拒否されました.", results(), EISDIR)
                  + QStringLiteral("\nﾌﾟﾚｲﾔｰﾃﾞｰﾀは初期化され、保存されています。"));
    EXPECT_EQ(errors[0].icon, QMessageBox::Critical);
    EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(form.session->playerData()));
    EXPECT_EQ(form.session->playerData().record.money, 2500);
    std::filesystem::remove_all(results());
}

TEST_F(ResetKeys, ReadOnlyDataFolderIsReportedAndTheFileKept)
{
    // Root ignores permission bits, so as root the folder is a real read-only
    // file system; anyone else gets a folder without write permission.
    std::unique_ptr<TmpfsMount> mount;
    const std::filesystem::path dat = folder.path() / "dat";
    int refused = 0;  // the system's reason for refusing the write
#ifdef __unix__
    refused = ::geteuid() == 0 ? EROFS : EACCES;
    if (::geteuid() == 0) {
        mount = std::make_unique<TmpfsMount>(1 << 20);
        ASSERT_TRUE(mount->mounted()) << mount->why();
        for (const char *file : {"my.dat", "name.dat", "1.wav"})
            std::filesystem::copy_file(dat / file, mount->path() / file);
        ASSERT_TRUE(mount->makeReadOnly());
        std::filesystem::remove_all(dat);
        std::filesystem::create_directory_symlink(mount->path(), dat);
    } else {
        std::filesystem::permissions(dat,
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write
                                         | std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
#else
    GTEST_SKIP() << "read-only folders are made with POSIX calls";
#endif
    // The failure must be real: nothing may be created in the folder.
    ASSERT_FALSE(std::ofstream(dat / "probe"));

    auto form = open();
    const auto errors = confirmedResetErrors(form);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, saveFailureText("ﾌｧｲﾙへのｱｸｾｽが拒否されました.", myDat(), refused));
    EXPECT_EQ(bytesIfAny(dat / "my.dat"), original);
    EXPECT_FALSE(std::filesystem::exists(results()));
    std::filesystem::remove(dat);  // the link, before the mount goes
}

// A save that takes its time (a slow disk, another copy of the program
// holding the lock, the copy of a huge unread my.dat) is written on a thread
// of its own: the story, its frames and the window go on meanwhile.
TEST_F(ResetKeys, TheStoryGoesOnWhileAResetIsWritten)
{
    HeldFileAccess files;
    auto form = open();
    const QImage title = picture(*form).picture();
    ASSERT_NO_FATAL_FAILURE(startHeldReset(form, files));
    EXPECT_TRUE(form.session->resetBeingWritten());
    EXPECT_EQ(form.session->playerData().record.money, 2500);  // reset in memory at once

    // A click moves the story on: its caption at once, its picture with the
    // next frames.
    activate(*form);
    click(*form);
    EXPECT_EQ(caption(*form).text(), QStringLiteral("！"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(*form).picture() != title; }))
        << "no frame was drawn while the reset was being written";
    EXPECT_TRUE(form.session->resetBeingWritten());
    EXPECT_TRUE(bytesIfAny(myDat()) == original) << "written before the save was let go";

    files.release();
    ASSERT_TRUE(waitForReset(form));
    EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(form.session->playerData()));
    EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);
}

// A reset key pressed while a reset is being written clicks at once; its
// question comes once the first reset is written, and only then can a
// second save begin.
TEST_F(ResetKeys, ASecondResetWaitsForTheFirstToBeWritten)
{
    HeldFileAccess files;
    auto form = open();
    ASSERT_NO_FATAL_FAILURE(startHeldReset(form, files));

    // F12 now: a click, and no question yet (a question opens inside the
    // key's own handler, so none came if none was seen by now).
    form.mixer->plays.clear();
    int firstWrittenWhenAsked = -1;
    int writesWhenAsked = -1;
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(kYes));
    boxes.whileOpen = [&](QMessageBox &) {
        firstWrittenWhenAsked = bytesIfAny(results()) == kResultsFileBytes;
        writesWhenAsked = files.writesBegun(myDat());
    };
    activate(*form);
    QTest::keyClick(form.get(), Qt::Key_F12);
    EXPECT_TRUE(boxes.seen().empty()) << "asked while the first reset was being written";
    EXPECT_EQ(form.mixer->plays, (std::vector<RecordingMixer::Played>{{0, "1.wav"}}));
    EXPECT_EQ(files.writesBegun(myDat()), 1);
    EXPECT_EQ(form.session->playerData().record.clear1, 3) << "the full reset did not wait for its question";

    files.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen().empty(); })) << "the waiting question never came";
    ASSERT_TRUE(waitForReset(form));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, kFullResetQuestion);
    EXPECT_EQ(firstWrittenWhenAsked, 1) << "asked before the first reset was written";
    EXPECT_EQ(writesWhenAsked, 1);
    // The second save came after the question, and wrote the full reset.
    EXPECT_EQ(files.writesBegun(myDat()), 2);
    EXPECT_EQ(form.session->playerData().record.clear1, 0);
    EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(form.session->playerData()));
}

// Closing the window while a reset is being written: the window waits for
// the data to be written, tells how it went, and only then closes.
TEST_F(ResetKeys, ClosingWaitsForTheResetToBeWritten)
{
    struct Case {
        const char *name;
        bool fails;  // the data folder is gone by the time the save begins
    };
    for (const Case &c : {Case{"written", false}, Case{"failed", true}}) {
        SCOPED_TRACE(c.name);
        writeBytes(myDat(), original);
        HeldFileAccess files;
        auto form = open();
        ASSERT_NO_FATAL_FAILURE(startHeldReset(form, files));
        // The close button, or the session ending: the window stays for now,
        // and shows that it waits.
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("もけもけねふ (ﾌﾟﾚｲﾔｰﾃﾞｰﾀを保存しています…)"));
        EXPECT_EQ(form->cursor().shape(), Qt::BusyCursor);

        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
        const std::filesystem::path dat = myDat().parent_path();
        const std::filesystem::path moved = dat.string() + "-moved";
        if (c.fails)
            std::filesystem::rename(dat, moved);
        files.release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); })) << "the window never closed";
        EXPECT_FALSE(form.session->resetBeingWritten());
        if (c.fails) {
            // The reader is told that the data was not written before the window goes.
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].text, saveFailureText("不正なﾌｧｲﾙ名です.", myDat(), ENOENT));
            std::filesystem::rename(moved, dat);
            EXPECT_TRUE(bytesIfAny(myDat()) == original);
        } else {
            EXPECT_TRUE(boxes.seen().empty());
            EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(form.session->playerData()));
            EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);
        }
        std::filesystem::remove(results());
    }
}

// A desktop session that ends may end the process as soon as the program has
// been told that it quits (on Windows, once the system's WM_ENDSESSION
// returns, and the toolkit says "about to quit" from within it): a reset
// being written is on disk, both files, by the time that telling returns.
TEST_F(ResetKeys, AResetBeingWrittenIsOnDiskWhenTheProgramIsToldItQuits)
{
    writeBytes(myDat(), original);
    HeldFileAccess files;
    auto form = open();
    ASSERT_NO_FATAL_FAILURE(startHeldReset(form, files));
    // The disk takes its time: the writing goes on after the telling began.
    std::thread slowDisk([&files] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        files.release();
    });
    const QMetaMethod aboutToQuit = QMetaMethod::fromSignal(&QCoreApplication::aboutToQuit);
    const bool told = aboutToQuit.invoke(QCoreApplication::instance(), Qt::DirectConnection);
    slowDisk.join();
    ASSERT_TRUE(told);
    EXPECT_FALSE(form.session->resetBeingWritten());
    EXPECT_TRUE(bytesIfAny(myDat()) == playerdata::writePlayerFile(form.session->playerData()))
        << "my.dat was not the reset data when the telling returned";
    EXPECT_TRUE(bytesIfAny(results()) == kResultsFileBytes) << "the results file was not written by then";
    std::filesystem::remove(results());
}

// A close asked while the question is open (the close button, the session
// ending) is neither dropped nor done at once: it is done after the answer,
// and after the writing when the answer was Yes.
TEST_F(ResetKeys, AClosingAskedDuringTheQuestionIsDoneAfterItsAnswer)
{
    struct Case {
        const char *name;
        QString answer;
        bool written;
    };
    for (const Case &c : {Case{"No", kNo, false}, Case{"Yes", kYes, true}}) {
        SCOPED_TRACE(c.name);
        writeBytes(myDat(), original);
        auto form = open();
        bool closedAtOnce = true;
        bool stillAsking = false;
        const auto seen = pressAndAnswer(form, Qt::Key_Return, [&](QMessageBox &box) {
            closedAtOnce = form->close();
            stillAsking = box.isVisible() && form->isVisible();
            readTheQuestion(box);
            ModalBoxWatcher::pressButton(c.answer)(box);
        });
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FALSE(closedAtOnce) << "closed before the answer";
        EXPECT_TRUE(stillAsking);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); })) << "the close was dropped";
        EXPECT_FALSE(form.session->resetBeingWritten());
        if (c.written) {
            EXPECT_EQ(bytesIfAny(myDat()), playerdata::writePlayerFile(form.session->playerData()));
            EXPECT_EQ(bytesIfAny(results()), kResultsFileBytes);
        } else {
            EXPECT_TRUE(bytesIfAny(myDat()) == original);
            EXPECT_FALSE(std::filesystem::exists(results()));
        }
        std::filesystem::remove(results());
    }
}

// A reset asked for while the sound output opens and answered Yes once the
// output has failed: the program ends after the failure's box, and the data
// stays as it was.
TEST_F(ResetKeys, AResetAnsweredOnceTheSoundOutputHasFailedWritesNothing)
{
    const folders::ProgramFolder programFolder = folder.programFolder();
    auto made = std::make_unique<session::StorySession>(programFolder,
                                                        session::StartupFiles::readWhenAsked(programFolder));
    session::StorySession &session = *made;
    StoryWindow form(std::move(made));
    showActive(form);
    // The output fails only once the question is open.
    std::promise<void> fail;
    std::shared_future<void> failNow = fail.get_future().share();
    int failures = 0;
    form.openSoundOutput(
        [failNow]() -> std::unique_ptr<sound::WaveMixer> {
            failNow.wait_for(std::chrono::seconds(10));
            throw sound::MixerError("no sound output");
        },
        [&](const std::exception_ptr &) { ++failures; });
    {
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(kYes));
        boxes.whileOpen = [&](QMessageBox &box) {
            readTheQuestion(box);
            fail.set_value();
            EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; })) << "the failure was never told";
        };
        activate(form);
        QTest::keyClick(&form, Qt::Key_Return);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, kGameResetQuestion);
    }
    EXPECT_EQ(session.soundOutput(), sound::EffectOutput::State::Failed);
    EXPECT_FALSE(session.resetBeingWritten());
    EXPECT_EQ(*bytesIfAny(myDat()), original) << "the player data was written";
    EXPECT_FALSE(bytesIfAny(results())) << "the results file was written";
}

}  // namespace
