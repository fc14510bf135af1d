// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>

#include "app/windowwish.h"
#include "render/zoom.h"
#include "render/zoomsetting.h"

class QScreen;
class QWidget;

// The story window's size and place: the zoom the reader chose and the zoom
// in force, full screen and back, and the window centred on its screen. It
// sizes and moves the window; the window lays out its controls when told the
// zoom in force and where the scene lies.
//
// Under a window manager every change is a request that is answered later:
// full screen is the window manager's own state (it covers the screen and
// takes the frame away, and gives both back on leaving), and the frame's
// size is known only once the window manager has framed the window. What the
// reader wants and how the answers stand is WindowWish's; this carries out
// its requests once the window manager has been quiet for a moment.
//
// In a page the window always fills the page (the toolkit's full screen
// there), with the scene centred at the largest whole zoom; F11 asks for the
// browser's own full screen, which only gives the page a new size.
class WindowGeometry {
public:
    // Lays the controls out at a zoom on the stage's place: the client area
    // at 1x times the zoom, where the scene lies (in full screen: centred).
    using LayOut = std::function<void(int zoom, const QRect &stage)>;

    // `sceneSize` is what full screen centres (at 1x).
    // `host` is where the window lives (a desktop's window manager, a page).
    WindowGeometry(QWidget &window, QSize sceneSize, LayOut layOut, WindowHost host = kThisHost);
    ~WindowGeometry();
    WindowGeometry(const WindowGeometry &) = delete;
    WindowGeometry &operator=(const WindowGeometry &) = delete;

    // Takes the stored zoom as the chosen one; a problem is written to the log.
    void loadStoredZoom();
    // The client area at 1x: the designed size until start-up sets the window's own.
    void setSize1x(QSize size);

    // The zoom the reader chose, or the stored one; a smaller screen may hold
    // less, and the window then shows the largest that fits.
    int chosenZoom() const { return m_wish.wanted().zoom; }
    // The zoom the window shows now (in full screen: the largest that fits the screen).
    int zoomInForce() const { return m_zoomInForce; }

    // Whether the zoom keys (and Ctrl+wheel) are the window's: not where the
    // host zooms by them itself (a browser), and the window then fits the
    // scene to the size the host gives it.
    bool zoomKeysAreOurs() const { return !m_wish.host().hostZooms; }

    // One zoom step, stored for the next start when it changes the zoom in
    // force; nothing in full screen, which always shows the largest.
    void zoomBy(render::ZoomStep step);
    void toggleFullScreen();
    void leaveFullScreen();

    // Sizes the window at the zoom in force, or in full screen centres the
    // scene in it, and lays the controls out.
    void apply();
    void centre();

    // What the window tells of its own events.
    void shown();
    void moved();
    void resized();
    void stateChanged();

private:
    const QScreen *screen() const;
    // The frame and title bar around the client area, as far as known (none
    // until the window manager has framed the window).
    QSize frameMargins() const;
    int largestWindowZoom() const;
    // Fits the zoom again when the frame's size became known or changed.
    void refitToFrame();
    void setFullScreen(bool wanted);
    // Takes the host's own full screen as it stands (where it is the host's).
    void followHost();
    // What the window manager granted, as the window tells it now.
    WindowWish::Granted granted() const;
    // Asks the window manager for the state wanted: full screen, or the
    // windowed size and place.
    void askForState();
    // Asks the window manager for the window's windowed size and place.
    void placeWindowed();
    // Asks once more for the fixed size and the frame's place.
    void askForPlace();
    // An answer of the window manager came: the window is brought to the
    // wanted state once the answers stop.
    void answered();
    // Brings the window to the wanted state, its size and place, if the
    // window manager's answers left it elsewhere.
    void reconcile();

    QWidget &m_window;
    QSize m_sceneSize;
    LayOut m_layOut;
    render::ZoomSetting m_setting{render::ZoomSetting::userFile()};
    WindowWish m_wish;
    int m_zoomInForce = render::kSmallestZoom;
    QSize m_size1x;
    // The frame counted by the last fit.
    QSize m_fittedMargins;
    QTimer m_quiet;
};
