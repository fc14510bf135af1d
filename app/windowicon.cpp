// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/windowicon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "app/appicon.h"

namespace windowicon {

namespace {

// Waits for the first paint of a window and, on the next turn of the event
// loop (the picture is then handed to the window system), gives the
// application its whole icon; then it goes.
class WholeIconAfterFirstFrame : public QObject {
public:
    explicit WholeIconAfterFirstFrame(QApplication &app)
        : QObject(&app)
    {
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_painted || !watched->isWidgetType()
            || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        m_painted = true;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            QApplication::setWindowIcon(appIcon());
            deleteLater();
        });
        return false;
    }

private:
    bool m_painted = false;
};

}  // namespace

void setUp(QApplication &app)
{
#if defined(__EMSCRIPTEN__)
    // A page's window covers the page without a title bar, and the page has
    // its own icon: nothing shows the first sizes, which would cost its first
    // picture their drawing and the platform's encoding of them. The boxes'
    // title bars get the whole icon after the first frame.
    new WholeIconAfterFirstFrame(app);
    return;
#endif
    QIcon first;
    for (int size : kFirstSizes)
        first.addPixmap(QPixmap::fromImage(appIconImage(size)));
    QApplication::setWindowIcon(first);
    new WholeIconAfterFirstFrame(app);
}

}  // namespace windowicon
