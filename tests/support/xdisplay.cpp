// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/support/xdisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "tests/support/xcbreply.h"

// Talks to an X server through xcb: most queries send a request, wait at once for its reply and
// copy what they need before the reply is freed. The constructor finds the root window and screen
// size that later calls build on, so usable() has to be checked before anything is asked.
// shownWindows() supplies the window ids that the property, geometry and close calls take. Windows
// belong to other programs and can vanish between two requests, so a missing reply gives an empty
// result instead of an exception.
XDisplay::XDisplay(const QString &name)
    : m_name(name)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(name.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even on failure, and that must be released too.
        // m_connection stays null, so the destructor does not release it again.
        xcb_disconnect(c);
        m_error = QStringLiteral("cannot connect to X display %1").arg(name);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Screens can only be reached by stepping through the list: ":93.1" sets screenNumber to 1 and
    // takes one step.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    // From here the destructor closes the connection, even if the pixel check below sets m_error.
    m_connection = c;
    m_root = it.data->root;
    m_screenSize = QSize(it.data->width_in_pixels, it.data->height_in_pixels);

    // The grabs below read 32-bit little-endian pixels of a 24-bit screen, as
    // Xvfb -screen 0 WxHx24 serves them.
    const xcb_setup_t *setup = xcb_get_setup(c);
    bool pixels32 = false;
    // Depth and storage size are separate: a 24-bit pixel may take 24 or 32 bits, and grab()
    // relies on 32.
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        pixels32 |= f.data->depth == 24 && f.data->bits_per_pixel == 32;
    if (it.data->root_depth != 24 || !pixels32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        m_error = QStringLiteral("X display %1 is not a 24-bit true-colour screen").arg(name);
}

XDisplay::~XDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

XDisplay &XDisplay::shared(const QString &name, std::chrono::milliseconds wait)
{
    static std::unique_ptr<XDisplay> kept;
    // Only a usable connection to the same display is reused. Otherwise kept is replaced, which
    // destroys the old object and leaves references from earlier calls dangling.
    if (kept && kept->usable() && kept->m_name == name)
        return *kept;
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    // Tries at least once, even with a wait of zero. When time runs out, the last failed attempt
    // is returned with its error().
    do {
        kept = std::make_unique<XDisplay>(name);
        if (kept->usable())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < giveUp);
    return *kept;
}

QSize XDisplay::screenSize() const { return m_screenSize; }

std::uint32_t XDisplay::atom(const char *name) const
{
    // The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request itself fails.
    auto r = xcbReply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : std::uint32_t(XCB_ATOM_NONE);
}

QString XDisplay::title(WindowId window) const
{
    // The UTF-8 title that toolkits set; WM_NAME only as a fallback.
    const std::uint32_t utf8 = atom("UTF8_STRING");
    for (std::uint32_t property : {atom("_NET_WM_NAME"), std::uint32_t(XCB_ATOM_WM_NAME)}) {
        // The length counts 4-byte units: 1024 reads at most 4096 bytes of the title.
        auto r = xcbReply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
        // A property that is not set is reported with format 0, so this test also moves on to the
        // next candidate.
        if (!r || r->format != 8 || xcb_get_property_value_length(r.get()) == 0)
            continue;
        const auto *text = static_cast<const char *>(xcb_get_property_value(r.get()));
        const int length = xcb_get_property_value_length(r.get());
        // Whatever is not marked UTF8_STRING is read as Latin-1, the character set of the X type
        // STRING.
        return r->type == utf8 ? QString::fromUtf8(text, length) : QString::fromLatin1(text, length);
    }
    return {};
}

bool XDisplay::hasProperty(WindowId window, std::uint32_t property) const
{
    // Length 0 asks for the type without the data. A property that is set but empty still counts
    // as present.
    auto r = xcbReply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

// Searches depth first and tests the given window before its children; depth 3 therefore covers
// the frame and three levels below it. 0 can stand for "not found" because no window has that id.
XDisplay::WindowId XDisplay::clientIn(WindowId frame, std::uint32_t wmState, int depth) const
{
    if (hasProperty(frame, wmState))
        return frame;
    if (depth == 0)
        return 0;
    auto tree = xcbReply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, frame), nullptr));
    if (!tree)
        return 0;
    // The array lies inside the reply, so tree has to outlive the loop.
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (const WindowId client = clientIn(children[i], wmState, depth - 1))
            return client;
    return 0;
}

std::vector<XDisplay::TopLevel> XDisplay::shownWindows() const
{
    std::vector<TopLevel> found;
    // The server lists children from bottom to top of the stack, which gives the result its order.
    auto tree = xcbReply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return found;
    // A window manager puts each program's window into a frame of its own
    // and marks the program's window with WM_STATE; without one the
    // program's windows are the root's children themselves.
    const std::uint32_t wmState = atom("WM_STATE");
    // A window manager keeps a tiny window of its own mapped off screen, to
    // show that it runs (openbox does): it is nobody's program window.
    const std::vector<std::uint32_t> managerCheck = numbers(m_root, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (std::find(managerCheck.begin(), managerCheck.end(), children[i]) != managerCheck.end())
            continue;
        auto attributes = xcbReply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        // Viewable means that the window and all its ancestors are mapped. A window destroyed
        // since the tree was read has no attributes and is skipped as well.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        WindowId window = clientIn(children[i], wmState, 3);
        // No marked window inside: the child stands for itself, as it does without a window
        // manager.
        if (window == 0)
            window = children[i];
        found.push_back({window, title(window)});
    }
    return found;
}

QRect XDisplay::geometry(WindowId window) const
{
    auto g = xcbReply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    // xcb_get_geometry places a window relative to its parent, which may be a frame. Translating
    // its corner (0, 0) to the root gives the screen position instead.
    auto at = xcbReply(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!g || !at)
        return {};
    return QRect(at->dst_x, at->dst_y, g->width, g->height);
}

std::vector<std::uint32_t> XDisplay::numbers(WindowId window, const char *property) const
{
    std::vector<std::uint32_t> values;
    // Enough for the largest property read here: an icon of several sizes
    // (_NET_WM_ICON), tens of thousands of numbers.
    constexpr std::uint32_t kMostNumbers = 1u << 20;
    auto r = xcbReply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, kMostNumbers),
        nullptr));
    // An unset property has format 0, so callers cannot tell it from an empty one or a failed
    // request.
    if (!r || r->format != 32)
        return values;
    const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(r.get()));
    // The length is in bytes: 24 bytes are 6 values.
    values.assign(data, data + xcb_get_property_value_length(r.get()) / 4);
    return values;
}

QStringList XDisplay::atomNames(WindowId window, const char *property) const
{
    QStringList names;
    for (const std::uint32_t a : numbers(window, property)) {
        auto r = xcbReply(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, a), nullptr));
        // An atom whose name cannot be fetched is left out, so the list may be shorter than the
        // property.
        if (r)
            names << QString::fromLatin1(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
    }
    return names;
}

XDisplay::Text XDisplay::text(WindowId window, const char *property) const
{
    auto r = xcbReply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    // An empty type thus stands for a property that is unset, not made of bytes or not readable.
    if (!r || r->type == XCB_ATOM_NONE || r->format != 8)
        return {};
    Text text;
    text.bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())),
                            xcb_get_property_value_length(r.get()));
    auto name = xcbReply(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, r->type), nullptr));
    if (name)
        text.type = QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
    return text;
}

QMargins XDisplay::frameExtents(WindowId window) const
{
    const std::vector<std::uint32_t> e = numbers(window, "_NET_FRAME_EXTENTS");
    if (e.size() != 4)
        return {};
    // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom:
    // {1, 1, 24, 4} becomes QMargins(1, 24, 1, 4).
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
}

bool XDisplay::windowManagerRuns() const { return !numbers(m_root, "_NET_SUPPORTING_WM_CHECK").empty(); }

std::vector<int> XDisplay::keysHeldDown() const
{
    std::vector<int> held;
    // The reply is a bit map of all key codes: code 38 is bit 6 of byte 4.
    auto r = xcbReply(xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr));
    if (!r)
        return held;
    // One bit a key code, 8 to a byte, lowest first.
    for (int code = 0; code < int(sizeof r->keys * 8); ++code)
        if (r->keys[code / 8] & (1u << (code % 8)))
            held.push_back(code);
    return held;
}

QImage XDisplay::grab(const QRect &area) const
{
    // The server refuses an image request that reaches beyond the root window. The result may
    // therefore be smaller than area, and its first pixel is the corner of the clipped part.
    const QRect clipped = area.intersected(QRect(QPoint(0, 0), m_screenSize));
    if (clipped.isEmpty())
        return {};
    auto r = xcbReply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, std::int16_t(clipped.x()),
                      std::int16_t(clipped.y()), std::uint16_t(clipped.width()), std::uint16_t(clipped.height()), ~0u),
        nullptr));
    if (!r)
        return {};
    const int w = clipped.width(), h = clipped.height();
    const auto *data = reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(r.get()));
    // Checked before any pixel is read: 100 x 50 pixels need 20000 bytes. Rows of 32-bit pixels
    // follow each other without padding, so y * w + x finds each one.
    if (xcb_get_image_data_length(r.get()) < w * h * 4)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The server's fourth byte is padding: make it opaque.
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (data[y * w + x] & 0x00ffffffu);
    }
    return image;
}

void XDisplay::requestClose(WindowId window) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    // The message type names the protocol family and the first data word the request itself; the
    // program reads both to recognise a close.
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the message goes to the client that made the window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // xcb only queues requests, and with no reply to wait for nothing else here would send this
    // one. The call returns without waiting for the window to close.
    xcb_flush(m_connection);
}
