// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "firstlookfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Keys that answer No: a No may come at once.
bool answersNo(const QKeyEvent &key) { return key.key() == Qt::Key_Escape || key.key() == Qt::Key_N; }

}  // namespace

FirstLookFilter::FirstLookFilter(QWidget &box)
    : QObject(&box)
    , m_box(&box)
{
    qApp->installEventFilter(this);
}

FirstLookFilter::~FirstLookFilter() { qApp->removeEventFilter(this); }

bool FirstLookFilter::seenLongEnough() const
{
    return m_shown.isValid() && std::chrono::milliseconds(m_shown.elapsed()) >= kFirstLook;
}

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
        if (!m_shown.isValid() && m_box->windowHandle()->isExposed())
            m_shown.start();
        return false;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (answersNo(*static_cast<QKeyEvent *>(event)) || seenLongEnough())
            return false;
        break;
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
