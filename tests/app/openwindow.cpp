// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/boxshield.h"
#include "tests/app/openwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>

#include <stdexcept>

namespace {

// Searches the window's whole tree of children by object name and type. A missing control throws
// with its name, so the test fails there instead of going on with a null pointer. The window keeps
// ownership of what is returned.
template <typename Control>
Control &control(const QWidget &window, const char *name)
{
    auto *found = window.findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("the window has no control named ") + name);
    return *found;
}

}  // namespace

OpenWindow makeWindow(const folders::ProgramFolder &folder, render::ClockSource clock,
                      offthread::Job<session::StartupFiles> startupFiles)
{
    RecordedSession made = makeRecordedSession(folder, std::move(clock), std::move(startupFiles));
    OpenWindow opened;
    // Both pointers are taken before the session is moved away: made.session.get() would be null
    // afterwards. They own nothing, so they must not be used once the window is gone.
    opened.mixer = made.mixer;
    opened.session = made.session.get();
    opened.window = std::make_unique<StoryWindow>(std::move(made.session));
    return opened;
}

CaptionStrip &caption(const QWidget &window) { return control<CaptionStrip>(window, "caption"); }
PictureBox &picture(const QWidget &window) { return control<PictureBox>(window, "picture"); }
QLabel &bullet(const QWidget &window) { return control<QLabel>(window, "bullet"); }
HistoryView &historyView(const QWidget &window) { return control<HistoryView>(window, "history"); }
QTimer &frameTimer(const QWidget &window) { return control<QTimer>(window, "frames"); }

void tickFrames(QWidget &window)
{
    QTimer &timer = frameTimer(window);
    if (!timer.isActive())
        return;
    // QTimer emits timeout only for an event that carries its own id. sendEvent delivers it before
    // returning.
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
}

// tickFrames still works after this, as it sends the event itself whatever the interval.
void holdFrameTimer(QWidget &window)
{
    // Restarted with the interval it has, by the window too: a day apart.
    frameTimer(window).setInterval(std::chrono::hours(24));
}

void activate(QWidget &window)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        throw std::runtime_error("the window did not become active");
}

void showActive(QWidget &window)
{
    window.show();
    // The wait runs the event loop, which the watcher's timer needs to answer the box. With no
    // watcher alive, an open box ends in the throw after 10 seconds.
    if (!QTest::qWaitFor([] { return !boxshield::openBox(); }, 10'000))
        throw std::runtime_error("a box over the window was never answered");
    activate(window);
}

// The window needs its native window by now, as windowHandle() is null before that.
void press(QWidget &window, QPoint at, Qt::MouseButton button)
{
    QTest::mousePress(window.windowHandle(), button, {}, at);
    QTest::mouseRelease(window.windowHandle(), button, {}, at);
}

void click(QWidget &window) { press(window, QPoint(150, 100)); }

void wheel(QWidget &window, QPointF at, int angle, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // Sent to the window widget itself: no child under the point is looked up.
    QApplication::sendEvent(&window, &event);
}

// Also true at once when no reset was started, as after No, so it does not prove that anything was
// written.
bool waitForReset(const OpenWindow &form)
{
    // The question is answered from the event loop, and the boxes after the
    // writing too: the reset is over when none is open and nothing is written.
    return QTest::qWaitFor([&] { return !form.session->resetBeingWritten() && !boxshield::openBox(); }, 10'000);
}
