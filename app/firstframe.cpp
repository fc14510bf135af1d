// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/firstframe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace firstframe {

namespace {

// Watches the window's paints; goes with the window, or once it has called.
class Watch : public QObject {
public:
    Watch(QWidget &window, std::function<void()> then, std::chrono::milliseconds atLatest)
        : QObject(&window)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
        QTimer::singleShot(atLatest, this, [this] { call(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The window's own paint comes first and its controls' after it,
            // in the same turn; the frame is flushed as that turn ends.
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { call(); });
        }
        return false;
    }

private:
    void call()
    {
        if (!m_then)
            return;
        const std::function<void()> then = std::exchange(m_then, {});
        deleteLater();
        then();
    }

    std::function<void()> m_then;
};

}  // namespace

void after(QWidget &window, std::function<void()> then, std::chrono::milliseconds atLatest)
{
    new Watch(window, std::move(then), atLatest);
}

}  // namespace firstframe
