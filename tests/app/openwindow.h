// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <future>
#include <memory>

#include "app/captionstrip.h"
#include "app/historyview.h"
#include "app/picturebox.h"
#include "tests/support/recordedsession.h"
#include "app/storywindow.h"

// The real window on a session of its own that plays into a recording mixer;
// the test keeps sight of both, as the window itself shows nothing of them.
struct OpenWindow {
    std::unique_ptr<StoryWindow> window;
    session::StorySession *session = nullptr;
    RecordingMixer *mixer = nullptr;

    StoryWindow *operator->() const { return window.get(); }
    StoryWindow &operator*() const { return *window; }
    StoryWindow *get() const { return window.get(); }
    void reset() { *this = OpenWindow{}; }
};

// Makes the window (which starts its session, showing any start-up box) but
// does not show it. The start-up files are read when asked unless given.
OpenWindow makeWindow(const folders::ProgramFolder &folder, render::ClockSource clock = &render::FrameClock::now,
                      offthread::Job<session::StartupFiles> startupFiles = {});

// The window's controls, found as a screen reader or a style would find them.
CaptionStrip &caption(const QWidget &window);
PictureBox &picture(const QWidget &window);
QLabel &bullet(const QWidget &window);
HistoryView &historyView(const QWidget &window);
QTimer &frameTimer(const QWidget &window);

// One tick of the window's frame timer, if it runs: what its timeout would
// do, without waiting for it.
void tickFrames(QWidget &window);
// Frames only at tickFrames: the timer's own ticks are held off (it still
// starts and rests as the window says). A window on a clock that the test
// moves by hand needs this: a real tick that came between two of the test's
// steps, as it does on a busy machine, would draw a frame that was due
// before the test expects it.
void holdFrameTimer(QWidget &window);
// Makes the window the active one again, as a window manager does once a
// box over it has closed (the test platform leaves no window active then):
// the window's keys work only while it is active.
void activate(QWidget &window);
// Shows the window as the program does and waits until it is the active one,
// once any box that start-up opened over it has been answered (by the test's
// watcher): the window's keys work only while it is active.
void showActive(QWidget &window);
// A press and release in the window's coordinates, routed as the platform
// routes them.
void press(QWidget &window, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A left press and release in the middle of the picture, as the platform
// delivers them.
void click(QWidget &window);
// Waits until the reset that a key started is written and told (its boxes
// answered by whoever watches for them): a reset is written on a thread of
// its own. False if that takes longer than any machine should.
bool waitForReset(const OpenWindow &form);

// A turn of the wheel over a point of the window, by `angle` eighths of a
// degree (120 is one notch, away from the reader).
void wheel(QWidget &window, QPointF at, int angle, Qt::KeyboardModifiers modifiers);
