// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/boxshield.h"
#include "app/errorbox.h"
#include "playerdata/playerdata.h"
#include "tests/app/modalbox.h"

// A handler that keeps failing (a frame at every tick) opens one box: not a
// second while the first is open, and not again for the same failure.
TEST(ErrorBox, BoxesNeverStackAndARepeatedFailureIsShownOnce)
{
    const auto fail = [](const char *why) { return [why] { throw std::runtime_error(why); }; };
    errorbox::Guard frames;
    int failedWhileOpen = 0;
    ModalBoxWatcher boxes(ModalBoxWatcher::closeWindow());
    boxes.whileOpen = [&](QMessageBox &) {
        // As the frame timer would, while the box is open.
        if (!errorbox::guard(fail("another failure")))
            ++failedWhileOpen;
    };
    EXPECT_FALSE(frames.run(fail("a frame failed")));
    EXPECT_FALSE(frames.run(fail("a frame failed")));
    EXPECT_FALSE(frames.run(fail("a frame failed")));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("a frame failed."));
    EXPECT_EQ(failedWhileOpen, 1);
    // A new failure is shown.
    EXPECT_FALSE(frames.run(fail("the next failure")));
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("the next failure."));
    EXPECT_TRUE(frames.run([] {}));
    // Another window's guard shows its own failures.
    errorbox::Guard another;
    EXPECT_FALSE(another.run(fail("a frame failed")));
    EXPECT_EQ(boxes.seen().size(), 3u);
}

// The boxes open and return at once, answered by signals: no event loop of
// their own. Asked for while one is open, the next waits for it, and steps
// asked to run after them run once all are closed.
TEST(ErrorBox, BoxesOpenAndReturnAndFollowEachOtherInOrder)
{
    std::vector<QString> closed;
    int boxesOnScreen = 0;
    ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
    boxes.whileOpen = [&](QMessageBox &) {
        int visible = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            visible += qobject_cast<QMessageBox *>(window) && window->isVisible();
        boxesOnScreen = std::max(boxesOnScreen, visible);
    };
    errorbox::show(QStringLiteral("first"), [&] { closed.push_back(QStringLiteral("first")); });
    // Open, and this call has returned.
    auto *open = qobject_cast<QMessageBox *>(boxshield::openBox());
    ASSERT_NE(open, nullptr) << "show() did not leave its box open";
    EXPECT_EQ(open->text(), QStringLiteral("first."));
    errorbox::inform(QStringLiteral("second"), [&] { closed.push_back(QStringLiteral("second")); });
    errorbox::afterBoxes([&] { closed.push_back(QStringLiteral("after")); });
    EXPECT_TRUE(errorbox::anyOpen());
    EXPECT_TRUE(closed.empty());

    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("first."));
    EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("second"));
    EXPECT_EQ(boxes.seen()[1].icon, QMessageBox::Information);
    EXPECT_EQ(boxesOnScreen, 1) << "two boxes were on screen at once";
    EXPECT_EQ(closed,
              (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("after")}));
    EXPECT_FALSE(errorbox::anyOpen());
    // With no box open, a step runs at once.
    bool ran = false;
    errorbox::afterBoxes([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// What the box says of a failure: the words users know, then, for a save
// that failed, the file and the system's reason on lines of their own, and
// that the player data was reset when only the results file failed.
TEST(ErrorBox, AFailedSaveNamesItsFileAndReason)
{
    using playerdata::InOutError;
    using playerdata::SaveError;
    const std::filesystem::path myDat = std::filesystem::path("prog") / "dat" / "my.dat";
    const std::filesystem::path results = std::filesystem::path("prog") / std::filesystem::path(u8"成績.txt");
    const QString shownMyDat = QDir::toNativeSeparators(QStringLiteral("prog/dat/my.dat"));
    const QString shownResults = QDir::toNativeSeparators(QStringLiteral("prog/成績.txt"));
    const InOutError diskFull(112, "prog/dat/my.dat.mokemoke-save-1.tmp: No space left on device",
                              "No space left on device");
    struct Case {
        const char *name;
        std::exception_ptr failure;
        QString text;
    };
    const Case cases[] = {
        {"my.dat on a full disk", std::make_exception_ptr(SaveError(diskFull, myDat, false)),
         QStringLiteral("I/O ｴﾗｰ (112)\nﾌｧｲﾙ: %1\n原因: No space left on device").arg(shownMyDat)},
        {"only the results file, on a full disk", std::make_exception_ptr(SaveError(diskFull, results, true)),
         QStringLiteral("I/O ｴﾗｰ (112)\nﾌｧｲﾙ: %1\n原因: No space left on device\n"
                        "ﾌﾟﾚｲﾔｰﾃﾞｰﾀは初期化され、保存されています。")
             .arg(shownResults)},
        {"a save failure without a system reason",
         std::make_exception_ptr(SaveError(InOutError(3, "prog/dat"), myDat, false)),
         QStringLiteral("不正なﾌｧｲﾙ名です.\nﾌｧｲﾙ: %1").arg(shownMyDat)},
        {"a failure reading at start keeps its one line",
         std::make_exception_ptr(InOutError(2, "prog/dat/my.dat: No such file or directory", "No such file")),
         QStringLiteral("ﾌｧｲﾙが見つかりません.")},
        {"any other failure", std::make_exception_ptr(std::runtime_error("broken")), QStringLiteral("broken.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorbox::failureText(c.failure).toStdString(), c.text.toStdString());
    }
}

namespace {

// A window that counts the input it takes, and a key of its own.
class CountingWindow : public QWidget {
public:
    CountingWindow()
    {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(Qt::Key_F11));
        QObject::connect(action, &QAction::triggered, [this] { ++taken; });
        addAction(action);
        resize(200, 100);
    }
    int taken = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++taken; }
    void mouseReleaseEvent(QMouseEvent *) override { ++taken; }
    void mouseDoubleClickEvent(QMouseEvent *) override { ++taken; }
    void wheelEvent(QWheelEvent *) override { ++taken; }
    void keyPressEvent(QKeyEvent *) override { ++taken; }
};

}  // namespace

// The error and notice boxes are no modal windows (a modal one would make Qt
// drop a close of the window behind), yet the window behind takes no input
// while one is open, as behind a modal box: not even when it was made the
// active one. A press on it brings the box back to the front; once the box is
// closed, the window takes input again.
TEST(ErrorBox, TheWindowBehindTakesNoInputWhileABoxIsOpen)
{
    CountingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto poke = [&] {
        QTest::keyClick(&window, Qt::Key_F11);
        QTest::keyClick(&window, Qt::Key_A);
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        QWheelEvent turn(QPointF(50, 50), window.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&window, &turn);
    };
    // What the window takes of it with no box open.
    poke();
    const int withoutABox = window.taken;
    ASSERT_GT(withoutABox, 0);
    for (const auto &open : {std::function<void()>([] { errorbox::show(QStringLiteral("読めません")); }),
                             std::function<void()>([] { errorbox::inform(QStringLiteral("初期化しました")); })}) {
        window.taken = 0;
        bool overTheWindow = false;
        bool activeAgain = false;
        ModalBoxWatcher boxes(ModalBoxWatcher::pressButton(QStringLiteral("OK")));
        boxes.whileOpen = [&](QMessageBox &box) {
            EXPECT_EQ(box.windowModality(), Qt::NonModal);
            overTheWindow = box.windowHandle()->transientParent() == window.windowHandle();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            poke();
            activeAgain = ModalBoxWatcher::waitForFocus(box);
        };
        open();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(overTheWindow);
        EXPECT_TRUE(activeAgain) << "a press behind did not bring the box back";
        EXPECT_EQ(window.taken, 0) << "the window behind the box took input";
        // The box is closed: the window takes input again.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        poke();
        EXPECT_EQ(window.taken, withoutABox);
    }
}
