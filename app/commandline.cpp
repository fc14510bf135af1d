// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
#else
#include <QStringEncoder>
#endif

namespace commandline {

namespace {

// The text in the encoding of the reader's locale, as a terminal under it
// shows it: UTF-8 bytes under LANG=ja_JP.eucJP are garbage there. (The
// toolkit's own local encoding is UTF-8 on every Unix, whatever the locale.)
QByteArray inLocaleEncoding(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
#if defined(__unix__) || defined(__APPLE__)
    // The encoding of the locale the environment names, as the reader's
    // terminal shows it. Not the C library's locale of the moment: the
    // toolkit switches that to C.UTF-8 under a locale that is not UTF-8
    // (Qt 6.5 and later do).
    QByteArray codeset;
    if (const locale_t fromEnvironment = newlocale(LC_CTYPE_MASK, "", locale_t(0))) {
        codeset = nl_langinfo_l(CODESET, fromEnvironment);
        freelocale(fromEnvironment);
    }
    // UTF-8 as it is; and for plain ASCII too, the C library's answer when
    // the locale named is not installed (LANG=ja_JP.UTF-8 without it): "?"
    // for every Japanese letter would help nobody.
    for (const char *asIs : {"UTF-8", "utf8", "ANSI_X3.4-1968", "US-ASCII", "ASCII"})
        if (codeset.isEmpty() || qstricmp(codeset.constData(), asIs) == 0)
            return utf8;
    const iconv_t convert = iconv_open(codeset.constData(), "UTF-8");
    if (convert == iconv_t(-1))
        return utf8;
    QByteArray out(utf8.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(utf8.constData());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char *to = out.data();
    std::size_t toLeft = static_cast<std::size_t>(out.size());
    while (inLeft > 0 && toLeft > 0) {
        if (iconv(convert, &in, &inLeft, &to, &toLeft) != std::size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A character the locale's encoding has not: a "?" in its place,
        // past the whole of its UTF-8 sequence.
        *to++ = '?';
        --toLeft;
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    // An encoding with shift states ends in its initial one.
    iconv(convert, nullptr, nullptr, &to, &toLeft);
    iconv_close(convert);
    out.truncate(to - out.data());
    return out;
#else
    // The system's code page (932 on a Japanese Windows), as its console shows it.
    QStringEncoder encode(QStringConverter::System);
    return encode(text);
#endif
}

void print(std::FILE *stream, const QString &text) { std::fputs(inLocaleEncoding(text).constData(), stream); }

}  // namespace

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
        print(stderr, QStringLiteral("mokemoke: %1\n%2\n").arg(parser.errorText(), tryHelp));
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
        print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                    qUtf8Printable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr,
              QStringLiteral("mokemoke: %1\n%2\n")
                  .arg(QCoreApplication::translate("commandline", "unexpected argument '%1'")
                           .arg(parser.positionalArguments().constFirst()),
                       tryHelp));
        return 1;
    }
    return std::nullopt;
}

}  // namespace commandline
