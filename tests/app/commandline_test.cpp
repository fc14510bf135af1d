// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The built program asked for its help and version: it answers on the
// terminal without a display, without a sound output and without touching
// the player's data.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>

#ifdef __GLIBC__
#include <iconv.h>
#endif

namespace {

// Starts the built program as a child process and judges it from outside, by its exit code and
// what it writes to its two output streams. Two of the tests walk a table, with a new process and
// a freshly prepared environment for each row, so no row depends on the one before. The remaining
// test runs the program once in the inherited environment. The type here serves the first table;
// the language test declares its own of the same name, which hides this one inside that test.
struct Case {
    const char *name;
    QStringList arguments;
    int exitCode;
    QString out;  // what standard output holds, or begins with when `outBegins`
    bool outBegins;
    QString err;  // what standard error begins with
};

TEST(CommandLine, HelpAndVersionAnswerWithoutStarting)
{
    const QString version = QStringLiteral("mokemoke " MOKEMOKE_VERSION "\n");
    // The help repeats the program's path as it was started, so the same macro gives both the
    // expected line and the command.
    const QString usage = QStringLiteral("Usage: %1 [options]\n").arg(QStringLiteral(MOKEMOKE_PROGRAM));
    // The two failing rows leave `out` empty with `outBegins` false, so standard output must hold
    // nothing at all. With `outBegins` true an empty `out` would match any text.
    const Case cases[] = {
        {"--help", {QStringLiteral("--help")}, 0, usage, true, {}},
        {"-h", {QStringLiteral("-h")}, 0, usage, true, {}},
        {"--version", {QStringLiteral("--version")}, 0, version, false, {}},
        {"-v", {QStringLiteral("-v")}, 0, version, false, {}},
        {"an unknown option",
         {QStringLiteral("--fullscreen")},
         1,
         {},
         false,
         QStringLiteral("mokemoke: Unknown option 'fullscreen'.\nTry 'mokemoke --help'.\n")},
        {"a file",
         {QStringLiteral("story.txt")},
         1,
         {},
         false,
         QStringLiteral("mokemoke: unexpected argument 'story.txt'\nTry 'mokemoke --help'.\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir userData;
        ASSERT_TRUE(userData.isValid());
        // A window would need this display and fail; a sound output would
        // need this driver and fail: either ends the program with another code.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // An inherited value such as "offscreen" would let a window open without a display, and
        // the exit code would no longer show it.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("mokemoke_no_such_driver"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), userData.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MOKEMOKE_PROGRAM), c.arguments);
        // False on a timeout of 30 seconds and also when the program could not be started. The
        // assertion leaves the whole test, so the rows after it do not run.
        ASSERT_TRUE(program.waitForFinished(30000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // The exit code means something only after a normal exit, not after a crash.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode) << err.toStdString();
        if (c.outBegins)
            EXPECT_TRUE(out.startsWith(c.out)) << out.toStdString();
        else
            EXPECT_EQ(out.toStdString(), c.out.toStdString());
        EXPECT_EQ(err.toStdString(), c.err.toStdString());
        EXPECT_TRUE(QDir(userData.path()).isEmpty()) << "the player's data folder was touched";
    }
}

TEST(CommandLine, HelpNamesEveryOption)
{
    // The reader's language does not matter here: the option names stay the same in a translated
    // help.
    QProcess program;
    program.start(QStringLiteral(MOKEMOKE_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    for (const char *option : {"-h, --help", "-v, --version"})
        EXPECT_TRUE(out.contains(QLatin1String(option))) << option << " is missing from:\n" << out.toStdString();
}

TEST(CommandLine, HelpIsInTheReadersLanguage)
{
    struct Case {
        const char *name;
        QString lang;
        QString usage;  // how the help begins
        QStringList holds;
    };
    const Case cases[] = {
        {"a Japanese locale",
         QStringLiteral("ja_JP.UTF-8"),
         QStringLiteral("使い方: "),
         {QStringLiteral("スペース、→ で物語が次へ進みます"), QStringLiteral("F1 でこれらのキーの一覧"),
          QStringLiteral("-h, --help     このヘルプを表示して終了します。")}},
        {"an English locale",
         QStringLiteral("en_GB.UTF-8"),
         QStringLiteral("Usage: "),
         {QStringLiteral("A click, Space or Right shows the story's next step."),
          QStringLiteral("F1 lists these keys in the window.")}},
        {"a German locale: no translation, English", QStringLiteral("de_DE.UTF-8"), QStringLiteral("Usage: "), {}},
        {"no locale", QStringLiteral("C"), QStringLiteral("Usage: "), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), c.lang);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MOKEMOKE_PROGRAM), {QStringLiteral("--help")});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(c.usage + QStringLiteral(MOKEMOKE_PROGRAM))) << out.toStdString();
        for (const QString &text : c.holds)
            EXPECT_TRUE(out.contains(text)) << text.toStdString() << " is missing from:\n" << out.toStdString();
    }
}

#ifdef __GLIBC__
// bytes (UTF-8) in `encoding`, by the C library's own converter.
QByteArray encoded(const QByteArray &utf8, const char *encoding)
{
    const iconv_t convert = iconv_open(encoding, "UTF-8");
    if (convert == iconv_t(-1))
        return {};
    QByteArray out(utf8.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(utf8.constData());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char *to = out.data();
    std::size_t toLeft = static_cast<std::size_t>(out.size());
    const bool whole = iconv(convert, &in, &inLeft, &to, &toLeft) != std::size_t(-1);
    iconv_close(convert);
    out.truncate(to - out.data());
    return whole ? out : QByteArray();
}
#endif

// The program's stderr without the toolkit's own word on a locale that is not
// UTF-8 (Qt 6.5 and later say that they switched to C.UTF-8, in three lines
// that name the locale): it is not the program's text, and differs between
// the two locales compared.
QByteArray withoutToolkitLocaleWarning(const QByteArray &stderrBytes)
{
    QByteArray kept;
    for (const QByteArray &line : stderrBytes.split('\n')) {
        if (line.startsWith("Detected locale ") || line.startsWith("Qt depends on a UTF-8 locale")
            || line.startsWith("If this causes problems, reconfigure your locale"))
            continue;
        kept += line + '\n';
    }
    kept.chop(1);
    return kept;
}

// Under a locale of another encoding (an older Japanese system's EUC-JP),
// the help and the errors come in that encoding, as its terminal shows them,
// byte for byte the UTF-8 texts converted.
TEST(CommandLine, HelpIsInTheLocalesOwnEncoding)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "the test builds a locale with glibc's localedef";
#else
    // The locale, built here: a machine has few installed, and LOCPATH lets
    // the program find one of the test's own.
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("ja_JP"), QStringLiteral("-f"), QStringLiteral("EUC-JP"),
                     locales.filePath(QStringLiteral("ja_JP.eucJP"))});
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit
        || !QFileInfo(locales.filePath(QStringLiteral("ja_JP.eucJP"))).isDir())
        GTEST_SKIP() << "localedef could not build ja_JP.eucJP (tools/install-deps.sh --test installs locales): "
                     << localedef.readAllStandardError().toStdString();

    const auto run = [&](const QString &lang, const QStringList &arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), lang);
        env.insert(QStringLiteral("LOCPATH"), locales.path());
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(MOKEMOKE_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(30000));
        return std::pair(program.readAllStandardOutput(), program.readAllStandardError());
    };
    struct Case {
        const char *name;
        QStringList arguments;
    };
    for (const Case &c : {Case{"--help", {QStringLiteral("--help")}}, Case{"a file", {QStringLiteral("story.txt")}}}) {
        SCOPED_TRACE(c.name);
        const auto [utf8Out, utf8Err] = run(QStringLiteral("ja_JP.UTF-8"), c.arguments);
        const auto [eucOut, eucErr] = run(QStringLiteral("ja_JP.eucJP"), c.arguments);
        ASSERT_FALSE((utf8Out + utf8Err).isEmpty());
        const QByteArray wantOut = encoded(utf8Out, "EUC-JP");
        const QByteArray wantErr = encoded(withoutToolkitLocaleWarning(utf8Err), "EUC-JP");
        EXPECT_EQ(eucOut.toHex(' ').toStdString(), wantOut.toHex(' ').toStdString());
        EXPECT_EQ(withoutToolkitLocaleWarning(eucErr).toHex(' ').toStdString(), wantErr.toHex(' ').toStdString());
    }
    // And Japanese it is: the help's first words, in EUC-JP.
    EXPECT_TRUE(run(QStringLiteral("ja_JP.eucJP"), {QStringLiteral("--help")})
                    .first.startsWith(encoded(QByteArrayLiteral("使い方: "), "EUC-JP")));
#endif
}

}  // namespace
