// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/displayguard.h"

#include <QMessageLogger>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Qt's messages while the window system starts, held back: when it fails they
// would only add to the one line that says why.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;  // Qt's category names and source locations are static texts
    QString text;
};
std::vector<HeldMessage> g_held;
QtMessageHandler g_previous = nullptr;

bool isSet(const char *value) { return value != nullptr && *value != '\0'; }

void replay(const HeldMessage &m)
{
    QMessageLogger logger(m.file, m.line, m.function, m.category);
    switch (m.type) {
    case QtDebugMsg:
        logger.debug("%s", qUtf8Printable(m.text));
        break;
    case QtInfoMsg:
        logger.info("%s", qUtf8Printable(m.text));
        break;
    case QtWarningMsg:
        logger.warning("%s", qUtf8Printable(m.text));
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        logger.critical("%s", qUtf8Printable(m.text));
        break;
    }
}

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The one fatal failure of a start without a display: no platform plugin
    // could be set up.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        const std::string line = DisplayGuard::noDisplayLine(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                                             std::getenv("WAYLAND_DISPLAY"));
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        // Half made, the application object cannot be taken down in order:
        // end here, as the abort would have, but with the code of a failure.
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
        // Any other fatal failure is Qt's own business: first what led to it.
        qInstallMessageHandler(g_previous);
        for (const HeldMessage &m : g_held)
            replay(m);
        g_held.clear();
        if (g_previous)
            g_previous(type, context, text);
        else
            qt_message_output(type, context, text);
        return;
    }
    g_held.push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

DisplayGuard::DisplayGuard() { g_previous = qInstallMessageHandler(&holdOrEnd); }

DisplayGuard::~DisplayGuard() { end(); }

void DisplayGuard::end()
{
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(g_previous);
    for (const HeldMessage &m : g_held)
        replay(m);
    g_held.clear();
}

std::string DisplayGuard::noDisplayLine(const char *platform, const char *x11Display, const char *waylandDisplay)
{
    std::string tried;
    if (!isSet(x11Display) && !isSet(waylandDisplay)) {
        tried = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        auto named = [](const char *variable, const char *value) {
            return std::string(variable) + (isSet(value) ? "=\"" + std::string(value) + "\"" : " not set");
        };
        tried = "no display could be reached (" + named("DISPLAY", x11Display) + ", "
            + named("WAYLAND_DISPLAY", waylandDisplay) + ")";
    }
    if (isSet(platform))
        tried += " with the Qt platform \"" + std::string(platform) + "\"";
    return "mokemoke: cannot open a window: " + tried + "; a graphical session (X11 or Wayland) is needed";
}
