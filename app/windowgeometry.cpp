// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "screen.h"

WindowGeometry::WindowGeometry(QWidget &window, QSize sceneSize, LayOut layOut)
    : m_window(window)
    , m_sceneSize(sceneSize)
    , m_layOut(std::move(layOut))
{
}

void WindowGeometry::loadStoredZoom()
{
    const render::ZoomSetting::Stored stored = m_setting.load();
    if (!stored.problem.isEmpty())
        qWarning("mokemoke: the window opens at 1x: %s", qUtf8Printable(stored.problem));
    m_chosenZoom = stored.zoom;
}

void WindowGeometry::setSize1x(QSize size) { m_size1x = size; }

const QScreen *WindowGeometry::screen() const
{
    // A window not yet shown has no screen of its own: it opens on the primary.
    return m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
}

QSize WindowGeometry::frameMargins() const { return m_window.frameGeometry().size() - m_window.size(); }

int WindowGeometry::largestWindowZoom() const
{
    return render::largestZoom(m_size1x, screen()->availableGeometry().size(), frameMargins());
}

void WindowGeometry::apply()
{
    QPoint origin;
    if (m_window.isFullScreen()) {
        // A fixed size would make the window manager refuse to cover the
        // screen (or cover it with a window that keeps its old size).
        m_window.setMinimumSize(0, 0);
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const render::Placement centred = render::centredOn(m_sceneSize, m_window.size());
        m_zoomInForce = centred.zoom;
        origin = centred.origin;
    } else {
        m_fittedMargins = frameMargins();
        m_zoomInForce = render::fitZoom(m_chosenZoom, largestWindowZoom());
        m_window.setFixedSize(m_size1x * m_zoomInForce);
    }
    m_layOut(m_zoomInForce, QRect(origin, m_size1x * m_zoomInForce));
}

void WindowGeometry::centre() { centreOnScreen(m_window); }

void WindowGeometry::zoomBy(render::ZoomStep step)
{
    // Full screen always shows the largest zoom that fits.
    if (m_window.isFullScreen())
        return;
    const int largest = largestWindowZoom();
    const int inForce = render::fitZoom(m_chosenZoom, largest);
    const int zoom = render::steppedZoom(inForce, step, largest);
    // A key that changes nothing keeps what is stored: a zoom kept for a
    // larger screen stays kept.
    if (zoom == inForce)
        return;
    m_chosenZoom = zoom;
    if (const QString why = m_setting.store(m_chosenZoom); !why.isEmpty())
        qWarning("mokemoke: the zoom is not kept for the next start: %s", qUtf8Printable(why));
    const QRect frame = m_window.frameGeometry();
    const QSize margins = frame.size() - m_window.size();
    apply();
    // The window grows around its middle and stays on its screen.
    m_window.move(render::keptInside(frame, m_window.size() + margins, screen()->availableGeometry()));
}

void WindowGeometry::toggleFullScreen()
{
    if (m_window.isFullScreen()) {
        leaveFullScreen();
        return;
    }
    // The client area's place: the frame is not there while the window
    // manager has the window full screen.
    // (A window still on its way out of full screen covers the screen: its
    // place is the one before.)
    if (m_window.geometry() != screen()->geometry())
        m_windowedAt = m_window.geometry().topLeft();
    const bool framed = !frameMargins().isNull();
    // The window manager's own full screen: it covers the screen, lifts the
    // window above panels and takes the frame away; apply() lifts the fixed
    // size when the new state arrives.
    m_window.setMinimumSize(0, 0);
    m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window.showFullScreen();
    // On an X display without a window manager (a kiosk, a bare server)
    // nobody answers the request: the window covers the screen itself.
    // (The widget's own geometry call would end its full-screen state.)
    if (!framed && QGuiApplication::platformName() == QLatin1String("xcb"))
        m_window.windowHandle()->setGeometry(screen()->geometry());
}

void WindowGeometry::leaveFullScreen()
{
    if (!m_window.isFullScreen())
        return;
    m_window.showNormal();
    apply();
    // Back where it was. The fixed size is asked for at the place the window
    // has now (the screen's corner), so the place is asked for too, as the
    // client area's (moving the frame would count a frame that the window
    // manager gives back only later).
    m_window.setGeometry(QRect(m_windowedAt, m_window.size()));
}

void WindowGeometry::shown()
{
    // Centred when first shown only: a window the reader moved stays where it
    // is when it comes back. A window manager frames the window only after
    // this: the frame's size comes with a later move (see refitToFrame).
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    QTimer::singleShot(0, &m_window, [this] {
        if (!m_window.isFullScreen())
            apply();
        centre();
    });
}

void WindowGeometry::moved() { refitToFrame(); }

void WindowGeometry::resized()
{
    // Full screen gets its size from the window system.
    if (m_window.isFullScreen())
        apply();
    else
        refitToFrame();
}

void WindowGeometry::stateChanged() { apply(); }

void WindowGeometry::refitToFrame()
{
    if (!m_shownOnce || m_window.isFullScreen() || frameMargins() == m_fittedMargins)
        return;
    // With the frame counted, a zoom that does not fit the screen gives way.
    apply();
    // The first frame: the window is centred with it, title bar and all.
    if (!m_placedByUs && !frameMargins().isNull()) {
        m_placedByUs = true;
        centre();
    }
}
