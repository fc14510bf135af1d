// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "bench/app/probe.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "tests/support/xcbreply.h"

extern char **environ;

namespace probe {

namespace {

using namespace std::chrono_literals;

// A program that ignores SIGTERM for this long is killed.
constexpr auto kStopGrace = 2s;

}  // namespace

// Fractional and signed: 1500 microseconds give 1.5, and a `to` earlier than `from` gives a
// negative figure.
double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// `program` is used as a path as it stands, since posix_spawn does not search PATH. The argument
// pointers borrow from the caller's strings, which outlive the spawn call.
Child::Child(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    // The probe's own output carries its figures: the program's goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The file actions run in the order they were added: standard output already points at
    // /dev/null here, so standard error follows it there.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Taken before the spawn, so that the cost of creating the process counts towards the
    // start-up.
    m_startedAt = Clock::now();
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child() { stop(); }

// Asks with SIGTERM first, and returns only once the child is reaped or there is nothing left to
// wait for. A second call does nothing.
void Child::stop()
{
    // Also covers a failed spawn: kill with -1 would signal every process the user may signal.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    const Clock::time_point giveUp = Clock::now() + kStopGrace;
    // With WNOHANG, 0 means still running; the pid (now reaped) or -1 ends the loop.
    while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > giveUp) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    m_pid = -1;
}

XSession::XSession(const std::string &display)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even when it fails, and that must be released too.
        // m_connection is not set on this path, so the destructor does not release it again.
        xcb_disconnect(c);
        m_error = "cannot connect to X display " + display;
        return;
    }
    m_connection = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;

    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present) {
        m_error = "X display " + display + " has no XTEST extension";
        return;
    }
    // Without a window manager, a top-level window's mapping is reported to
    // whoever listens for changes among the root window's children.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    sync();  // listening before anything is started
}

XSession::~XSession()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// A round trip: the server handles one client's requests in order, so once this reply is here, all
// requests sent before it have been processed.
void XSession::sync() const
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

std::optional<XSession::Mapped> XSession::waitForMap(Clock::time_point deadline)
{
    const int fd = xcb_get_file_descriptor(m_connection);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const Clock::time_point at = Clock::now();
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            // The top bit only marks events sent by another client; the rest is the event's type.
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            // Override-redirect windows are menus, tooltips and the like, not the program's main
            // window.
            if (!map->override_redirect)
                return Mapped{map->window, at};
        }
        // A broken connection would leave the descriptor readable, and the loop would spin until
        // the deadline.
        if (xcb_connection_has_error(m_connection))
            return std::nullopt;
        // Rounded down to whole milliseconds: with 0.7 ms left this is 0, and the wait ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, int(left.count()));
    }
}

// In the root window's coordinates, as `click` needs them: a 302 by 235 window at (100, 50) gives
// (251, 167).
std::optional<XSession::Point> XSession::centreOf(std::uint32_t window) const
{
    auto g = xcbReply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    auto at = xcbReply(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!g || !at)
        return std::nullopt;
    return Point{at->dst_x + g->width / 2, at->dst_y + g->height / 2};
}

std::vector<std::uint8_t> XSession::pixels(std::uint32_t window) const
{
    auto g = xcbReply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!g)
        return {};
    return pixels(window, 0, 0, g->width, g->height);
}

// Empty when the server refuses, as it does for a rectangle reaching outside the window. The bytes
// are copied out of the reply, in the server's own pixel layout.
std::vector<std::uint8_t> XSession::pixels(std::uint32_t window, int x, int y, int width, int height) const
{
    auto image = xcbReply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, std::int16_t(x), std::int16_t(y),
                      std::uint16_t(width), std::uint16_t(height), ~0u),
        nullptr));
    if (!image)
        return {};
    const std::uint8_t *data = xcb_get_image_data(image.get());
    return {data, data + xcb_get_image_data_length(image.get())};
}

// The returned moment is just before the press is sent, so delays measured from it include the
// request's way to the server.
Clock::time_point XSession::click(Point at)
{
    // The move first and on its own, so that the press alone is timed.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, std::int16_t(at.x),
                        std::int16_t(at.y), 0);
    sync();
    const Clock::time_point pressed = Clock::now();
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
    sync();
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
    return pressed;
}

}  // namespace probe
