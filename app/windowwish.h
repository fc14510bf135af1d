// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QSize>

#include "render/zoom.h"

// What the reader wants of the story window, against what the window manager
// last granted; free of widgets. WindowGeometry tells it what the window
// looks like now and carries out the requests it returns.
//
// Under a window manager every change is a request that is answered later,
// and the answers may come late, after the reader has asked again (twenty
// quick F11): an answer to an earlier request then sets the window's state
// after a later request, and Qt takes the answer as the state of the moment.
// So what the reader asked for last is kept here, and once the window
// manager has been quiet for a moment `reconcile` compares it with what was
// granted and says what to ask for again.
class WindowWish {
public:
    // What the reader wants.
    struct Wanted {
        bool fullScreen = false;
        int zoom = render::kSmallestZoom;  // chosen or stored; a small screen may show less
        QPoint windowedAt;  // the client area's place out of full screen
    };
    // What the window manager granted, as the window tells it now.
    struct Granted {
        bool visible = false;
        bool fullScreen = false;
        // The client area covers its screen: on the way in or out of full
        // screen, not a place to come back to.
        bool coversScreen = false;
        QPoint clientAt;  // the client area's place
        QSize frame;  // the frame and title bar around it; none until framed
    };

    // Where the requests stand.
    enum class Phase {
        Settled,  // the window is where the reader asked (no answer outstanding that we know of)
        AwaitingState,  // full screen or not was asked for; answers may still come
        AwaitingPlace,  // the state was granted, and the windowed place asked for once more
    };
    // What to ask of the window manager once it has been quiet.
    enum class Request {
        None,
        State,  // full screen, or the windowed size and place, again
        Place,  // the fixed size and the frame's place, once more, whatever Qt believes
    };
    // What to do when the frame may have changed.
    enum class Refit {
        None,
        Fit,  // fit the zoom to the new frame
        FitAndCentre,  // ... and centre the window with its first frame
    };

    const Wanted &wanted() const { return m_wanted; }
    Phase phase() const { return m_phase; }

    void chooseZoom(int zoom) { m_wanted.zoom = zoom; }
    // One zoom step out of `largest` that fit the screen: whether it changed
    // the zoom in force (a step that changes nothing keeps the chosen zoom,
    // which may be one kept for a larger screen).
    bool stepZoom(render::ZoomStep step, int largest);

    // The reader asked for full screen, or to leave it. The place to come
    // back to is the window's now, if it is where the reader left it.
    void askFullScreen(bool on, const Granted &now);
    // An answer came: the window manager is not yet quiet.
    bool awaitsAnswers() const { return m_phase != Phase::Settled; }
    // The window manager has been quiet for a moment: what to ask again.
    Request reconcile(const Granted &granted);

    // The window is shown: whether for the first time (then it is centred).
    bool shown();
    // The frame may have changed (a move, a resize); `fitted` is the frame
    // the zoom was last fitted with.
    Refit frameChanged(const Granted &granted, QSize fitted);

private:
    // Until the first centring after the window manager framed the window,
    // the window is centred again whenever the frame's size changes.
    enum class Showing {
        NotYet,
        AwaitingFrame,  // shown and centred, not yet with a frame
        Placed,  // centred with its frame: from now on where the reader puts it
    };
    // Each answer may take one more try; a few do for any window manager.
    static constexpr int kTries = 4;

    Wanted m_wanted;
    Phase m_phase = Phase::Settled;
    // Tries left to bring the window to the wanted state: a window manager
    // that keeps its own idea of the place does not keep the program busy.
    int m_triesLeft = 0;
    Showing m_showing = Showing::NotYet;
};
