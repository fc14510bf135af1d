// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/firstlookfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Keys that answer No: a No may come at once.
bool answersNo(const QKeyEvent &key) { return key.key() == Qt::Key_Escape || key.key() == Qt::Key_N; }

// The story's own keys. A focused button takes Space as a press and Right as
// a move to the next button; a reader going on with the story after a stray
// Enter would answer the question, or turn its focus, without meaning to.
bool isStoryKey(const QKeyEvent &key) { return key.key() == Qt::Key_Space || key.key() == Qt::Key_Right; }

FirstLookFilter::ClockSource &clockSource()
{
    static FirstLookFilter::ClockSource source = &FirstLookFilter::Clock::now;
    return source;
}

}  // namespace

FirstLookFilter::FirstLookFilter(QWidget &box)
    : QObject(&box)
    , m_box(&box)
{
    qApp->installEventFilter(this);
}

FirstLookFilter::~FirstLookFilter() { qApp->removeEventFilter(this); }

void FirstLookFilter::useClock(ClockSource clock)
{
    clockSource() = clock ? std::move(clock) : ClockSource(&Clock::now);
}

bool FirstLookFilter::seenLongEnough() const { return m_shown && clockSource()() - *m_shown >= kFirstLook; }

bool FirstLookFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Input reaches a window first, then the widget under the pointer or with
    // the focus (a button): judged once, where it enters.
    if (!m_box || watched != m_box->windowHandle())
        return false;
    switch (event->type()) {
    case QEvent::Expose:
        // The clock starts when the question is on the screen, not when it
        // was asked for: a busy machine may take a while to show it.
        if (!m_shown && m_box->windowHandle()->isExposed())
            m_shown = clockSource()();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (isStoryKey(key))
            break;
        if (event->type() == QEvent::KeyRelease || answersNo(key) || seenLongEnough())
            return false;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (seenLongEnough())
            return false;
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}
