// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/boxshield.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace boxshield {

namespace {

// The input a modal box keeps from the windows behind it.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool isPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin
        || type == QEvent::TabletPress;
}

// The window an event is meant for: a widget's or a window's own, and for a
// shortcut's action, the window of the widget that holds it.
const QWindow *windowOf(const QObject *receiver)
{
    for (const QObject *o = receiver; o; o = o->parent()) {
        if (const auto *window = qobject_cast<const QWindow *>(o))
            return window;
        if (o->isWidgetType()) {
            const QWidget *top = static_cast<const QWidget *>(o)->window();
            return top->windowHandle();
        }
    }
    return nullptr;
}

// The boxes open, oldest first, and the filter that keeps input from the
// windows behind the newest. Installed on the application while any is open.
class Shield : public QObject {
public:
    void add(QWidget &box)
    {
        prune();
        m_boxes.erase(std::remove(m_boxes.begin(), m_boxes.end(), &box), m_boxes.end());
        m_boxes.emplace_back(&box);
        box.installEventFilter(this);
        qApp->installEventFilter(this);
    }

    QWidget *top()
    {
        prune();
        return m_boxes.empty() ? nullptr : m_boxes.back().data();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Hide) {
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
                forget(watched);
            return false;
        }
        if (!isInput(type))
            return false;
        QWidget *box = top();
        if (!box)
            return false;
        const QWindow *target = windowOf(watched);
        if (!target || takesInput(target, box))
            return false;
        if (isPress(type)) {
            box->raise();
            box->activateWindow();
        }
        event->accept();
        return true;
    }

private:
    // The box itself, and what it opens over itself (a menu, a tooltip).
    static bool takesInput(const QWindow *target, const QWidget *box)
    {
        const QWindow *boxWindow = box->windowHandle();
        for (const QWindow *w = target; w; w = w->transientParent())
            if (w == boxWindow)
                return true;
        return false;
    }

    void forget(QObject *box)
    {
        const auto gone = std::remove_if(m_boxes.begin(), m_boxes.end(),
                                         [box](const QPointer<QWidget> &b) { return !b || b.data() == box; });
        if (gone == m_boxes.end())
            return;
        box->removeEventFilter(this);
        m_boxes.erase(gone, m_boxes.end());
        if (m_boxes.empty())
            qApp->removeEventFilter(this);
    }

    void prune()
    {
        m_boxes.erase(std::remove_if(m_boxes.begin(), m_boxes.end(), [](const QPointer<QWidget> &b) { return !b; }),
                      m_boxes.end());
        if (m_boxes.empty())
            qApp->removeEventFilter(this);
    }

    std::vector<QPointer<QWidget>> m_boxes;
};

Shield &shield()
{
    static auto *one = new Shield;  // lives as long as the program: boxes may close as it ends
    return *one;
}

// The window the box belongs over: the newest box's, or the program's window
// on screen.
QWidget *ownerFor(const QWidget &box)
{
    if (QWidget *open = shield().top(); open && open != &box)
        return open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &box && w->isVisible() && (w->windowType() == Qt::Window))
            return w;
    return nullptr;
}

}  // namespace

void show(QWidget &box)
{
    // Above its owner (a transient, as a modal box's owner keeps it), yet
    // no child of it: it takes no look from it and stays placed on its own.
    box.setWindowModality(Qt::NonModal);
    if (QWidget *owner = ownerFor(box); owner && owner->windowHandle()) {
        box.winId();
        box.windowHandle()->setTransientParent(owner->windowHandle());
    }
    shield().add(box);
    box.show();
    box.raise();
    box.activateWindow();
}

QWidget *openBox() { return shield().top(); }

}  // namespace boxshield
