// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QSize>

#include "render/zoom.h"

// Where the story's window lives, chosen once for the platform: on a desktop
// under a window manager, or in a browser's page.
struct WindowHost {
    // The window always covers its screen (in a page: the page), showing the
    // scene at the largest whole zoom with the window's colour around it;
    // full screen is then the host's own (the browser's), and the toolkit's
    // window state stays full screen throughout.
    bool windowFillsScreen = false;
    // The host has zoom keys of its own (a browser's Ctrl+Plus, Ctrl+Minus,
    // Ctrl+0 and Ctrl+wheel): the window leaves them to it and fits the
    // scene again to the size the host then gives it.
    bool hostZooms = false;

    static constexpr WindowHost windowManager() { return {}; }
    static constexpr WindowHost page() { return {.windowFillsScreen = true, .hostZooms = true}; }
};

#if defined(__EMSCRIPTEN__)
inline constexpr WindowHost kThisHost = WindowHost::page();
#else
inline constexpr WindowHost kThisHost = WindowHost::windowManager();
#endif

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
//
// In a page the window is full screen in the toolkit's sense from the start
// (it covers the page), and full screen as the reader means it is the
// browser's: asked for at once and told back when the browser has it (or
// left it by itself, on Esc).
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
        HostFullScreen,  // the host's own full screen, or out of it, as wanted
    };
    // What to do when the frame may have changed.
    enum class Refit {
        None,
        Fit,  // fit the zoom to the new frame
        FitAndCentre,  // ... and centre the window with its first frame
    };

    explicit WindowWish(WindowHost host = kThisHost)
        : m_host(host)
    {
    }

    const WindowHost &host() const { return m_host; }
    const Wanted &wanted() const { return m_wanted; }
    // Whether the window is to be full screen in the toolkit's sense: as the
    // reader wants it, or always where the window fills its screen.
    bool windowFullScreen() const { return m_host.windowFillsScreen || m_wanted.fullScreen; }
    Phase phase() const { return m_phase; }

    void chooseZoom(int zoom) { m_wanted.zoom = zoom; }
    // One zoom step out of `largest` that fit the screen: whether it changed
    // the zoom in force (a step that changes nothing keeps the chosen zoom,
    // which may be one kept for a larger screen).
    bool stepZoom(render::ZoomStep step, int largest);

    // The reader asked for full screen, or to leave it: what to ask for
    // (the window manager's state, or the host's own full screen). The place
    // to come back to is the window's now, if it is where the reader left it.
    Request askFullScreen(bool on, const Granted &now);
    // The host entered its own full screen or left it, asked or by itself.
    void hostFullScreenChanged(bool on) { m_wanted.fullScreen = on; }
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

    WindowHost m_host;
    Wanted m_wanted;
    Phase m_phase = Phase::Settled;
    // Tries left to bring the window to the wanted state: a window manager
    // that keeps its own idea of the place does not keep the program busy.
    int m_triesLeft = 0;
    Showing m_showing = Showing::NotYet;
};
