// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/windowwish.h"

bool WindowWish::stepZoom(render::ZoomStep step, int largest)
{
    // The host's own zoom gives the window a new size instead.
    if (m_host.hostZooms)
        return false;
    const int inForce = render::fitZoom(m_wanted.zoom, largest);
    const int zoom = render::steppedZoom(inForce, step, largest);
    if (zoom == inForce)
        return false;
    m_wanted.zoom = zoom;
    return true;
}

WindowWish::Request WindowWish::askFullScreen(bool on, const Granted &now)
{
    // The host's full screen changes only the size of the window's screen:
    // nothing to reconcile, and the answer comes as hostFullScreenChanged.
    if (m_host.windowFillsScreen) {
        m_wanted.fullScreen = on;
        return Request::HostFullScreen;
    }
    // The client area's place, when the window is where the reader left it:
    // on the way in or out of full screen it may lie anywhere (the screen's
    // corner, the whole screen), and the place before is kept.
    if (on && m_phase == Phase::Settled && !now.fullScreen && !now.coversScreen)
        m_wanted.windowedAt = now.clientAt;
    m_wanted.fullScreen = on;
    m_phase = Phase::AwaitingState;
    m_triesLeft = kTries;
    return Request::State;
}

WindowWish::Request WindowWish::reconcile(const Granted &granted)
{
    // A window closed meanwhile stays closed (showing it in a state would
    // show it again).
    if (m_phase == Phase::Settled || !granted.visible)
        return Request::None;
    if (granted.fullScreen != windowFullScreen()) {
        // Qt took a late answer for the state: the request is made again.
        if (m_triesLeft == 0)
            return Request::None;
        --m_triesLeft;
        return Request::State;
    }
    if (!granted.fullScreen && m_phase == Phase::AwaitingState) {
        // The window manager may have put the window back where an earlier
        // request found it (the screen's corner), and with the frame of a
        // window that can be resized, which Qt does not always hear of.
        m_phase = Phase::AwaitingPlace;
        return Request::Place;
    }
    m_phase = Phase::Settled;
    return Request::None;
}

bool WindowWish::shown()
{
    // A window that fills its screen is never placed.
    if (m_host.windowFillsScreen)
        return false;
    // Centred when first shown only: a window the reader moved stays where it
    // is when it comes back.
    if (m_showing != Showing::NotYet)
        return false;
    m_showing = Showing::AwaitingFrame;
    return true;
}

WindowWish::Refit WindowWish::frameChanged(const Granted &granted, QSize fitted)
{
    if (m_showing == Showing::NotYet || granted.fullScreen || m_host.windowFillsScreen || granted.frame == fitted)
        return Refit::None;
    // The first frame: the window is centred with it, title bar and all.
    if (m_showing == Showing::AwaitingFrame && !granted.frame.isNull()) {
        m_showing = Showing::Placed;
        return Refit::FitAndCentre;
    }
    return Refit::Fit;
}
