// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Keeps a question from being answered Yes before it can have been seen.
// Presses that reach the box within kFirstLook of its appearing on screen
// (and any before that) are dropped: a reader tapping Enter twice to go on,
// or F12 and Enter in one quick run, would otherwise open the reset question
// and answer it in the same gesture. Escape and N answer No at any time: a
// No never loses anything. The story's keys, Space and Right, never reach the
// box: they are no answer, at any time. Installed on the application for as
// long as the box lives, it judges each event once, as it reaches the box's
// window.
class FirstLookFilter : public QObject {
    Q_OBJECT
public:
    // A double tap's second press follows the first within the desktop's
    // usual double-click time, 400 ms; nobody reads a question and chooses an
    // answer that fast, so a press this soon after the box is no answer.
    static constexpr std::chrono::milliseconds kFirstLook{400};

    using Clock = std::chrono::steady_clock;
    using ClockSource = std::function<Clock::time_point()>;

    explicit FirstLookFilter(QWidget &box);
    ~FirstLookFilter() override;

    // What the first look is timed by: the monotonic clock, unless a test
    // moves a clock of its own by hand (null gives the monotonic one back).
    static void useClock(ClockSource clock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool seenLongEnough() const;

    QPointer<QWidget> m_box;
    std::optional<Clock::time_point> m_shown;  // when the box was first on screen
};
