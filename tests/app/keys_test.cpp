// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The window's keys as a reader meets them: the story read from the keyboard,
// and the list of keys (F1), through key events as the window system sends
// them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QTest>

#include "tests/support/frameclock.h"
#include "app/keyaction.h"
#include "app/keysoverlay.h"
#include "tests/app/modalbox.h"
#include "tests/app/openwindow.h"
#include "tests/app/windowfixture.h"

namespace {

class Keys : public WindowFixture {
protected:
    // A key pressed and released, as the application delivers it: to the
    // widget with the focus, the window's keys first asked through the
    // shortcut check. (Not stamped with a time: two taps within the same
    // millisecond through the window system would be a held key's repeat.)
    static void tap(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &window ? focus : &window, key, modifiers);
    }
    // A key held down, as the window system delivers it: pressed, repeated
    // (each repeat a release and a press, marked as such), released.
    static void hold(QWidget &window, Qt::Key key, int repeats)
    {
        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier);
        for (int i = 0; i < repeats; ++i) {
            qt_handleKeyEvent(window.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        }
        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier);
    }

    static KeysOverlay &overlay(const QWidget &window)
    {
        return *window.findChild<KeysOverlay *>(QStringLiteral("keys"));
    }
};

const Qt::Key kStoryKeys[] = {Qt::Key_Space, Qt::Key_Right};

TEST_F(Keys, EveryActionHasANameAndAText)
{
    auto form = open();
    QSet<QString> names;
    for (const QAction *action : form->actions()) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_FALSE(action->objectName().isEmpty());
        EXPECT_FALSE(action->text().isEmpty());
        EXPECT_FALSE(action->shortcuts().isEmpty());
        EXPECT_FALSE(action->autoRepeat()) << "a held key would act again and again";
        ASSERT_TRUE(qobject_cast<const KeyAction *>(action));
        EXPECT_FALSE(static_cast<const KeyAction *>(action)->keysShown().isEmpty());
        EXPECT_FALSE(names.contains(action->objectName())) << "two actions share a name";
        names.insert(action->objectName());
    }
    for (const char *name :
         {"advance", "historyBack", "historyPageBack", "historyForward", "historyPageForward", "zoomIn", "zoomOut",
          "zoomReset", "fullScreen", "escape", "gameReset", "fullReset", "keys"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // Found by name, an action is the key itself.
    auto *advance = form->findChild<QAction *>(QStringLiteral("advance"));
    ASSERT_TRUE(advance);
    advance->trigger();
    EXPECT_EQ(form.session->story().step(), 1);
}

TEST_F(Keys, SpaceAndRightTellTheStoryAsAClickDoes)
{
    // What a click does at the first steps: the step, its caption, its sounds.
    auto clicked = open();
    std::vector<std::vector<RecordingMixer::Played>> byClick;
    clicked.mixer->takePlays();
    for (int i = 0; i < 3; ++i) {
        click(*clicked);
        byClick.push_back(clicked.mixer->takePlays());
    }
    ASSERT_EQ(byClick[0].front(), (RecordingMixer::Played{0, "1.wav"}));
    const QString caption3 = caption(*clicked).text();
    clicked.reset();

    for (const Qt::Key key : kStoryKeys) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key)));
        auto form = open();
        form.mixer->takePlays();
        for (int i = 0; i < 3; ++i) {
            tap(*form, key);
            EXPECT_EQ(form.session->story().step(), i + 1);
            EXPECT_EQ(form.mixer->takePlays(), byClick[std::size_t(i)]);
        }
        EXPECT_EQ(caption(*form).text(), caption3);
    }
}

TEST_F(Keys, AHeldStoryKeyTakesOneStep)
{
    for (const Qt::Key key : kStoryKeys) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key)));
        auto form = open();
        hold(*form, key, 10);
        EXPECT_EQ(form.session->story().step(), 1);
        tap(*form, key);
        EXPECT_EQ(form.session->story().step(), 2);
    }
}

TEST_F(Keys, StoryKeysWaitForTheBrickAnimationAndStopAfterTheLastStep)
{
    auto form = open();
    // Step 22 blows the wall apart: the next key waits for its animation.
    stepTo(form, 21);
    tap(*form, Qt::Key_Space);
    ASSERT_EQ(form.session->story().step(), 22);
    form.mixer->takePlays();
    tap(*form, Qt::Key_Right);
    tap(*form, Qt::Key_Space);
    EXPECT_EQ(form.session->story().step(), 22);
    EXPECT_TRUE(form.mixer->takePlays().empty()) << "a refused key is silent, as a refused click is";
    for (int i = 0; i < 9; ++i)
        frame(*form);
    tap(*form, Qt::Key_Space);
    EXPECT_EQ(form.session->story().step(), 23);

    stepTo(form, 78);
    const QString last = caption(*form).text();
    form.mixer->takePlays();
    for (const Qt::Key key : kStoryKeys)
        tap(*form, key);
    EXPECT_EQ(form.session->story().step(), 78);
    EXPECT_EQ(caption(*form).text(), last);
    EXPECT_TRUE(form.mixer->takePlays().empty());
}

TEST_F(Keys, AStoryKeyWithTheHistoryOpenOnlyClosesIt)
{
    auto form = open();
    stepTo(form, 3);
    tap(*form, Qt::Key_Up);
    ASSERT_TRUE(historyView(*form).isVisible());
    tap(*form, Qt::Key_Space);
    EXPECT_FALSE(historyView(*form).isVisible());
    EXPECT_EQ(form.session->story().step(), 3);
    tap(*form, Qt::Key_Right);
    EXPECT_EQ(form.session->story().step(), 4);
}

TEST_F(Keys, F1ListsEveryKeyFromTheWindowsOwnActions)
{
    auto form = open();
    stepTo(form, 2);
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        if (zoom == 2)
            tap(*form, Qt::Key_Plus, Qt::ControlModifier);
        ASSERT_EQ(picture(*form).zoom(), zoom);
        tap(*form, Qt::Key_F1);
        KeysOverlay &keys = overlay(*form);
        ASSERT_TRUE(keys.isVisible());
        EXPECT_EQ(keys.geometry(), form->rect());
        // A row for every action, its keys and its text.
        const QStringList rows = keys.accessibleDescription().split(QLatin1Char('\n'));
        EXPECT_EQ(rows.size(), form->actions().size());
        for (const QAction *action : form->actions()) {
            const auto *key = static_cast<const KeyAction *>(action);
            EXPECT_TRUE(rows.contains(key->keysShown() + QStringLiteral("：") + key->text()))
                << key->text().toStdString();
        }
        // Drawn in the caption's grey over the dimmed picture, at the zoom.
        const QImage shot = form->grab().toImage();
        const QImage plain = picture(*form).grab().toImage();
        int grey = 0;
        int dimmed = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const QColor seen = shot.pixelColor(x, y);
                grey += seen == QColor(128, 128, 128);
                dimmed += seen != plain.pixelColor(x, y);
            }
        }
        EXPECT_GT(grey, 400 * zoom * zoom);
        EXPECT_GT(dimmed, plain.width() * plain.height() * 9 / 10);
        tap(*form, Qt::Key_Escape);
        EXPECT_FALSE(keys.isVisible());
    }
}

TEST_F(Keys, AnyPressTakesTheListAwayAndDoesNothingElse)
{
    struct Case {
        const char *name;
        std::function<void(QWidget &)> press;
    };
    const Case cases[] = {
        {"Escape", [](QWidget &w) { tap(w, Qt::Key_Escape); }},
        {"Space", [](QWidget &w) { tap(w, Qt::Key_Space); }},
        {"Right", [](QWidget &w) { tap(w, Qt::Key_Right); }},
        {"Enter", [](QWidget &w) { tap(w, Qt::Key_Return); }},
        {"F12", [](QWidget &w) { tap(w, Qt::Key_F12); }},
        {"Up", [](QWidget &w) { tap(w, Qt::Key_Up); }},
        {"F1", [](QWidget &w) { tap(w, Qt::Key_F1); }},
        {"a letter", [](QWidget &w) { tap(w, Qt::Key_A); }},
        {"Ctrl+Plus", [](QWidget &w) { tap(w, Qt::Key_Plus, Qt::ControlModifier); }},
        {"a click", [](QWidget &w) { click(w); }},
        {"a right press in a corner", [](QWidget &w) { press(w, QPoint(2, 230), Qt::RightButton); }},
    };
    auto form = open();
    stepTo(form, 2);
    tap(*form, Qt::Key_F11);
    ASSERT_TRUE(form->isFullScreen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tap(*form, Qt::Key_F1);
        ASSERT_TRUE(overlay(*form).isVisible());
        // Ctrl alone is only on its way to a press.
        tap(*form, Qt::Key_Control);
        ASSERT_TRUE(overlay(*form).isVisible());
        form.mixer->takePlays();
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("いいえ(&N)")));
        c.press(*form);
        EXPECT_FALSE(overlay(*form).isVisible());
        EXPECT_EQ(form.session->story().step(), 2) << "the story moved on";
        EXPECT_TRUE(form.mixer->takePlays().empty());
        EXPECT_TRUE(boxes.seen().empty()) << "a reset was asked";
        EXPECT_TRUE(form->isFullScreen());
        EXPECT_FALSE(historyView(*form).isVisible());
    }
    // The keys work again once it is gone.
    tap(*form, Qt::Key_Space);
    EXPECT_EQ(form.session->story().step(), 3);
}

}  // namespace
