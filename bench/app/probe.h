// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace probe {

using Clock = std::chrono::steady_clock;

// Milliseconds between two moments, for printing.
double msBetween(Clock::time_point from, Clock::time_point to);

// A program started by the probe, stopped again when this goes out of scope.
class Child {
public:
    // Starts the executable with the probe's own environment, its output
    // silenced, and stamps the moment just before the process is made.
    explicit Child(const std::string &program, const std::vector<std::string> &arguments = {});
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    Clock::time_point startedAt() const { return m_startedAt; }
    // SIGTERM, then SIGKILL if it is still there after a while.
    void stop();

private:
    pid_t m_pid = -1;
    Clock::time_point m_startedAt;
};

// A plain X client that notices top-level windows being mapped the moment the
// server reports it, and clicks through the server's test extension as a
// person's mouse would.
class XSession {
public:
    explicit XSession(const std::string &display);
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Empty when connected with the test extension; otherwise why not.
    const std::string &error() const { return m_error; }

    struct Mapped {
        std::uint32_t window;
        Clock::time_point at;  // when the probe read the server's notice
    };
    // The next top-level window that appears (override-redirect menus and
    // tooltips do not count), or nothing by the deadline.
    std::optional<Mapped> waitForMap(Clock::time_point deadline);

    struct Point {
        int x, y;
    };
    // The centre of a window's client area, in screen coordinates.
    std::optional<Point> centreOf(std::uint32_t window) const;

    // The window's pixels as the X server holds them (empty if it cannot be
    // read): compared before and after a click to see when the screen changed.
    std::vector<std::uint8_t> pixels(std::uint32_t window) const;
    // The same for a rectangle of the window: 4 bytes a pixel (blue, green,
    // red, unused) on a 24-bit display such as Xvfb's.
    std::vector<std::uint8_t> pixels(std::uint32_t window, int x, int y, int width, int height) const;

    // Moves the pointer there and presses and releases the left button.
    // Returns the moment the press was handed to the server.
    Clock::time_point click(Point at);

private:
    void sync() const;

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::string m_error;
};

}  // namespace probe
