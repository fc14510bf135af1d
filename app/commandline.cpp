// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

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
    QCoreApplication core(argc, argv);
    // The help in the reader's language: Japanese under a Japanese locale,
    // English (the texts below) otherwise. The translations are built into
    // the program (see app/CMakeLists.txt).
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("mokemoke"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&translator);

    QCommandLineParser parser;
    // Not Qt's own help and version options: the help is written out below,
    // whole, in the reader's language, and Qt's would offer --help-all with
    // the toolkit's options, which this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    const QString program = QCoreApplication::arguments().constFirst();
    const QString tryHelp
        = QCoreApplication::translate("commandline", "Try '%1 --help'.").arg(QStringLiteral("mokemoke"));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "mokemoke: %s\n%s\n", qUtf8Printable(parser.errorText()), qUtf8Printable(tryHelp));
        return 1;
    }
    if (parser.isSet(help)) {
        const QString text = QCoreApplication::translate(
                                 "commandline",
                                 "Usage: %1 [options]\n"
                                 "Shows a short illustrated story in Japanese, one step at a time.\n"
                                 "\n"
                                 "A click, Space or Right shows the story's next step.\n"
                                 "The mouse wheel, Page Up or Up shows the captions so far;\n"
                                 "Down, Page Down, a click or Escape closes them.\n"
                                 "Ctrl+Plus, Ctrl+Minus and Ctrl+0 (or Ctrl and the mouse wheel) zoom the window.\n"
                                 "F11 shows the story full screen; Escape leaves it.\n"
                                 "F1 lists these keys in the window.\n"
                                 "Enter and F12 reset the player data of an earlier game that it carries,\n"
                                 "after asking.\n"
                                 "\n"
                                 "Options:\n"
                                 "  -h, --help     Displays this help and exits.\n"
                                 "  -v, --version  Displays the version and exits.\n")
                                 .arg(program);
        std::fputs(qUtf8Printable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                    qUtf8Printable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "mokemoke: %s\n%s\n",
                     qUtf8Printable(QCoreApplication::translate("commandline", "unexpected argument '%1'")
                                        .arg(parser.positionalArguments().constFirst())),
                     qUtf8Printable(tryHelp));
        return 1;
    }
    return std::nullopt;
}

}  // namespace commandline
