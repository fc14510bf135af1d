// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/hostfullscreen.h"
#include "app/screen.h"

WindowGeometry::WindowGeometry(QWidget &window, QSize sceneSize, LayOut layOut, WindowHost host)
    : m_window(window)
    , m_sceneSize(sceneSize)
    , m_layOut(std::move(layOut))
    , m_wish(host)
{
    // The host's full screen, entered or left (a browser leaves it by itself
    // on Esc), is what the reader has from now on.
    if (host.windowFillsScreen)
        hostfullscreen::watch([this](bool on) { m_wish.hostFullScreenChanged(on); });
    // A window manager answers a request within a few milliseconds, and
    // answers a burst of them one after another: this long without an answer,
    // the burst is over. (Coming too early costs only a request the window
    // manager already had: the next answer starts the wait again.)
    constexpr int kQuietMs = 250;
    m_quiet.setInterval(kQuietMs);
    m_quiet.setSingleShot(true);
    QObject::connect(&m_quiet, &QTimer::timeout, [this] { reconcile(); });
}

WindowGeometry::~WindowGeometry()
{
    if (m_wish.host().windowFillsScreen)
        hostfullscreen::watch(nullptr);
}

void WindowGeometry::loadStoredZoom()
{
    const render::ZoomSetting::Stored stored = m_setting.load();
    if (!stored.problem.isEmpty())
        qWarning("mokemoke: the window opens at 1x: %s", qUtf8Printable(stored.problem));
    m_wish.chooseZoom(stored.zoom);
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
    // A window that fills its screen is laid out as one in full screen from
    // the start (before it is shown, at whatever size it has).
    if (m_wish.host().windowFillsScreen || m_window.isFullScreen()) {
        // A fixed size would make the window manager refuse to cover the
        // screen (or cover it with a window that keeps its old size).
        m_window.setMinimumSize(0, 0);
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const render::Placement centred = render::centredOn(m_sceneSize, m_window.size());
        m_zoomInForce = centred.zoom;
        origin = centred.origin;
    } else {
        m_fittedMargins = frameMargins();
        m_zoomInForce = render::fitZoom(m_wish.wanted().zoom, largestWindowZoom());
        m_window.setFixedSize(m_size1x * m_zoomInForce);
    }
    m_layOut(m_zoomInForce, QRect(origin, m_size1x * m_zoomInForce));
}

void WindowGeometry::centre()
{
    if (!m_wish.host().windowFillsScreen)
        centreOnScreen(m_window);
}

void WindowGeometry::zoomBy(render::ZoomStep step)
{
    // Full screen always shows the largest zoom that fits; on the way in or
    // out the window's size is the window manager's.
    if (m_wish.windowFullScreen() || m_window.isFullScreen())
        return;
    // A key that changes nothing keeps what is stored: a zoom kept for a
    // larger screen stays kept.
    if (!m_wish.stepZoom(step, largestWindowZoom()))
        return;
    m_setting.keep(chosenZoom());
    const QRect frame = m_window.frameGeometry();
    const QSize margins = frame.size() - m_window.size();
    apply();
    // The window grows around its middle and stays on its screen.
    m_window.move(render::keptInside(frame, m_window.size() + margins, screen()->availableGeometry()));
}

void WindowGeometry::toggleFullScreen()
{
    followHost();
    setFullScreen(!m_wish.wanted().fullScreen);
}

void WindowGeometry::leaveFullScreen()
{
    followHost();
    if (m_wish.wanted().fullScreen)
        setFullScreen(false);
}

void WindowGeometry::followHost()
{
    // The host's word now: its event for a change it made by itself may
    // still be on its way.
    if (m_wish.host().windowFillsScreen)
        m_wish.hostFullScreenChanged(hostfullscreen::isOn());
}

WindowWish::Granted WindowGeometry::granted() const
{
    // As Qt has it from the window manager's answers so far. (The frame is
    // not there while the window manager has the window full screen.)
    return {.visible = m_window.isVisible(),
            .fullScreen = m_window.isFullScreen(),
            .coversScreen = m_window.geometry() == screen()->geometry(),
            .clientAt = m_window.geometry().topLeft(),
            .frame = frameMargins()};
}

void WindowGeometry::setFullScreen(bool wanted)
{
    if (m_wish.askFullScreen(wanted, granted()) == WindowWish::Request::HostFullScreen) {
        hostfullscreen::ask(wanted);
        return;
    }
    m_quiet.start();
    const bool framed = !frameMargins().isNull();
    askForState();
    // On an X display without a window manager (a kiosk, a bare server)
    // nobody answers the request: the window covers the screen itself.
    // (The widget's own geometry call would end its full-screen state.)
    if (wanted && !framed && QGuiApplication::platformName() == QLatin1String("xcb"))
        m_window.windowHandle()->setGeometry(screen()->geometry());
}

void WindowGeometry::askForState()
{
    if (!m_wish.windowFullScreen()) {
        m_window.showNormal();
        placeWindowed();
        return;
    }
    // The window manager's own full screen: it covers the screen, lifts the
    // window above panels and takes the frame away; apply() lifts the fixed
    // size when the new state arrives.
    m_window.setMinimumSize(0, 0);
    m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window.showFullScreen();
}

void WindowGeometry::placeWindowed()
{
    apply();
    // Back where it was. The fixed size is asked for at the place the window
    // has now (the screen's corner), so the place is asked for too, as the
    // client area's (moving the frame would count a frame that the window
    // manager gives back only later).
    m_window.setGeometry(QRect(m_wish.wanted().windowedAt, m_window.size()));
}

void WindowGeometry::askForPlace()
{
    // Whatever Qt believes: a request for a geometry Qt already believes in
    // is skipped; the frame's place is not.
    m_window.setMinimumSize(0, 0);
    apply();
    const QMargins frame = m_window.windowHandle()->frameMargins();
    m_window.windowHandle()->setFramePosition(m_wish.wanted().windowedAt - QPoint(frame.left(), frame.top()));
}

void WindowGeometry::answered()
{
    if (m_wish.awaitsAnswers())
        m_quiet.start();
}

void WindowGeometry::reconcile()
{
    switch (m_wish.reconcile(granted())) {
    case WindowWish::Request::None:
        return;
    case WindowWish::Request::State:
        // Qt's own record of the last request follows the answers too, so
        // the request is sent, not skipped as already made.
        m_quiet.start();
        askForState();
        return;
    case WindowWish::Request::Place:
        m_quiet.start();
        askForPlace();
        return;
    case WindowWish::Request::HostFullScreen:
        // (Asked at the key only: the host's answer needs no reconciling.)
        return;
    }
}

void WindowGeometry::shown()
{
    // A window that fills its screen covers it from its first show (a page's
    // toolkit shows a window so by itself; this makes sure of it).
    if (m_wish.host().windowFillsScreen) {
        if (!m_window.isFullScreen())
            QTimer::singleShot(0, &m_window, [this] { askForState(); });
        return;
    }
    // Centred when first shown only: a window the reader moved stays where it
    // is when it comes back. A window manager frames the window only after
    // this: the frame's size comes with a later move (see refitToFrame).
    if (!m_wish.shown())
        return;
    QTimer::singleShot(0, &m_window, [this] {
        if (!m_window.isFullScreen())
            apply();
        centre();
    });
}

void WindowGeometry::moved()
{
    answered();
    refitToFrame();
}

void WindowGeometry::resized()
{
    answered();
    // Full screen gets its size from the window system.
    if (m_window.isFullScreen())
        apply();
    else
        refitToFrame();
}

void WindowGeometry::stateChanged()
{
    answered();
    apply();
}

void WindowGeometry::refitToFrame()
{
    const WindowWish::Refit refit = m_wish.frameChanged(granted(), m_fittedMargins);
    if (refit == WindowWish::Refit::None)
        return;
    // With the frame counted, a zoom that does not fit the screen gives way.
    apply();
    if (refit == WindowWish::Refit::FitAndCentre)
        centre();
}
