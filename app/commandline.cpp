// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace commandline {

std::optional<int> handle(int argc, char **argv)
{
    // The usual start, from a menu or an icon, has nothing to parse: the
    // millisecond that a core application costs stays off the way to the window.
    if (argc <= 1)
        return std::nullopt;
    // A plain core application only: the parser needs one for the program's
    // name and arguments, and it opens no display.
    QCoreApplication::setApplicationName(QStringLiteral("mokemoke"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MOKEMOKE_VERSION));
    const QCoreApplication core(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tells a short illustrated story in Japanese: click the window to turn each page.\n"
                       "Ctrl+Plus, Ctrl+Minus and Ctrl+0 (or Ctrl and the mouse wheel) zoom the window;\n"
                       "F11 shows the story full screen, Escape leaves it.\n"
                       "The mouse wheel, Page Up or Up shows the captions so far; a click or Escape closes them.\n"
                       "Enter and F12 reset the player data of the earlier game that it carries."));
    // Not Qt's own help option: it would offer --help-all with the toolkit's
    // options, which this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "mokemoke: %s\nTry 'mokemoke --help'.\n", qUtf8Printable(parser.errorText()));
        return 1;
    }
    if (parser.isSet(help)) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                    qUtf8Printable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "mokemoke: unexpected argument '%s'\nTry 'mokemoke --help'.\n",
                     qUtf8Printable(parser.positionalArguments().constFirst()));
        return 1;
    }
    return std::nullopt;
}

}  // namespace commandline
