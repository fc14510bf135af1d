// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

// A plain X client on the display where the program under test runs: it finds
// the program's top-level windows, reads the screen and asks a window to close,
// the way a window manager would. It works with a window manager (which
// frames the windows) and without one.
class XDisplay {
public:
    using WindowId = std::uint32_t;

    // Connects to the named display (e.g. ":93"); usable() tells whether that
    // worked and the screen is one that grab() can read, error() why not.
    explicit XDisplay(const QString &name);
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // One connection to the named display for the whole test program, kept
    // open: while it is, the X server keeps running instead of resetting
    // between the programs that the tests start. A server that is just
    // resetting refuses connections for a moment, so connecting is tried
    // again for up to `wait`. Check usable() on what comes back.
    static XDisplay &shared(const QString &name, std::chrono::milliseconds wait);

    bool usable() const { return m_connection != nullptr && m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    QSize screenSize() const;

    struct TopLevel {
        WindowId id;
        QString title;
    };
    // The top-level windows on screen (mapped, not hidden), bottom to top.
    std::vector<TopLevel> shownWindows() const;
    // The window's client area in screen coordinates.
    QRect geometry(WindowId window) const;
    // What the screen shows in this area, as opaque RGB32.
    QImage grab(const QRect &area) const;
    // A property of 32-bit values (cardinals, atoms, windows, the Motif hints).
    std::vector<std::uint32_t> numbers(WindowId window, const char *property) const;
    // A property's atoms by name (e.g. _NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS).
    QStringList atomNames(WindowId window, const char *property) const;
    // A text property as the window holds it: its type's name (STRING,
    // COMPOUND_TEXT, UTF8_STRING) and its bytes; no type when it is not set.
    struct Text {
        QString type;
        QByteArray bytes;
    };
    Text text(WindowId window, const char *property) const;
    // The window manager's frame around the window (_NET_FRAME_EXTENTS);
    // none without one.
    QMargins frameExtents(WindowId window) const;
    bool windowManagerRuns() const;
    // The keys the server holds down (their key codes). A program that typed
    // a press and left without its release leaves the key held, and every
    // later press of it arrives as a repeat, which the program ignores.
    std::vector<int> keysHeldDown() const;
    // The close button's request: WM_DELETE_WINDOW sent to the window itself.
    void requestClose(WindowId window) const;

private:
    std::uint32_t atom(const char *name) const;
    bool hasProperty(WindowId window, std::uint32_t property) const;
    // The program's window in a window manager's frame (the first window
    // with `wmState` within `depth` levels), or 0.
    WindowId clientIn(WindowId frame, std::uint32_t wmState, int depth) const;
    QString title(WindowId window) const;

    xcb_connection_t *m_connection = nullptr;
    WindowId m_root = 0;
    QSize m_screenSize;
    QString m_name;
    QString m_error;
};
