// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>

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
// size is known only once the window manager has framed the window.
//
// The answers may come late, after the reader has asked again (twenty quick
// F11): an answer to an earlier request then sets the window's state after
// a later request, and Qt takes the answer as the state of the moment. So
// the state the reader asked for last is kept here, and once the window
// manager has been quiet for a moment the window is brought to it again: its
// state, and out of full screen its size and place.
class WindowGeometry {
public:
    // Lays the controls out at a zoom on the stage's place: the client area
    // at 1x times the zoom, where the scene lies (in full screen: centred).
    using LayOut = std::function<void(int zoom, const QRect &stage)>;

    // `sceneSize` is what full screen centres (at 1x).
    WindowGeometry(QWidget &window, QSize sceneSize, LayOut layOut);

    // Takes the stored zoom as the chosen one; a problem is written to the log.
    void loadStoredZoom();
    // The client area at 1x: the designed size until start-up sets the window's own.
    void setSize1x(QSize size);

    // The zoom the reader chose, or the stored one; a smaller screen may hold
    // less, and the window then shows the largest that fits.
    int chosenZoom() const { return m_chosenZoom; }
    // The zoom the window shows now (in full screen: the largest that fits the screen).
    int zoomInForce() const { return m_zoomInForce; }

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
    // Asks the window manager for the state wanted: full screen, or the
    // windowed size and place.
    void askForState();
    // Asks the window manager for the window's windowed size and place.
    void placeWindowed();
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
    int m_chosenZoom = render::kSmallestZoom;
    int m_zoomInForce = render::kSmallestZoom;
    QSize m_size1x;
    // The frame counted by the last fit.
    QSize m_fittedMargins;
    // Until the first centring after the window manager framed the window,
    // the window is centred again whenever the frame's size changes.
    bool m_placedByUs = false;
    bool m_shownOnce = false;
    // Where the client area was before full screen.
    QPoint m_windowedAt;
    // What the reader asked for last.
    bool m_wantFullScreen = false;
    // The window is where the reader asked it to be (no answer outstanding
    // that it knows of): its place is then the one to come back to.
    bool m_settled = true;
    // Tries left to bring the window to the wanted state: a window manager
    // that keeps its own idea of the place does not keep the program busy.
    int m_reconcilesLeft = 0;
    // The windowed place was asked for once more after the answers.
    bool m_placeAsked = false;
    QTimer m_quiet;
};
