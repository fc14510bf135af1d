// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The built program started where there is no display to open its window on:
// it says so in one line and ends with code 1, rather than by an abort.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

namespace {

const QString kProgram = QStringLiteral(MOKEMOKE_PROGRAM);
constexpr int kExitTimeoutMs = 15000;  // it ends at once; generous for a busy machine
constexpr int kRunsOnMs = 1500;  // long enough for a start that fails to end

// An X display number with no server behind it.
QString absentDisplay()
{
    for (;;) {
        const int n = 2000 + int(QRandomGenerator::global()->bounded(5000));
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
}

struct ProgramEnd {
    bool ended = false;
    bool crashed = false;
    int exitCode = -1;
    QString errors;  // standard error
    QString output;  // standard output
};

// Starts the program with these variables set (an empty value: removed), and
// waits up to `waitMs` for it to end.
ProgramEnd runWith(const std::vector<std::pair<QString, QString>> &variables, int waitMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing the test runs in may hand the program a display by chance.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    // No sound is needed to show that the window could open.
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    for (const auto &[name, value] : variables) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(kProgram, {});
    ProgramEnd run;
    if (!process.waitForStarted(kExitTimeoutMs))
        return run;
    run.ended = process.waitForFinished(waitMs);
    if (!run.ended) {
        process.kill();
        process.waitForFinished(kExitTimeoutMs);
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

TEST(WithoutADisplay, TheProgramSaysSoInOneLineAndEndsWithCode1)
{
    const QString absent = absentDisplay();
    struct Case {
        const char *name;
        std::vector<std::pair<QString, QString>> variables;
        QString line;
    };
    const QString needed = QStringLiteral("; a graphical session (X11 or Wayland) is needed\n");
    const Case cases[] = {
        {"no display set",
         {},
         QStringLiteral("mokemoke: cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set") + needed},
        {"an X display that does not exist",
         {{QStringLiteral("DISPLAY"), absent}},
         QStringLiteral("mokemoke: cannot open a window: no display could be reached (DISPLAY=\"%1\", "
                        "WAYLAND_DISPLAY not set)")
                 .arg(absent)
             + needed},
        {"an X display that does not exist, asked for by name",
         {{QStringLiteral("DISPLAY"), absent}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
         QStringLiteral("mokemoke: cannot open a window: no display could be reached (DISPLAY=\"%1\", "
                        "WAYLAND_DISPLAY not set) with the Qt platform \"xcb\"")
                 .arg(absent)
             + needed},
        {"only a Wayland display that does not exist",
         {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("mokemoke-no-such-wayland")}},
         QStringLiteral("mokemoke: cannot open a window: no display could be reached (DISPLAY not set, "
                        "WAYLAND_DISPLAY=\"mokemoke-no-such-wayland\")")
             + needed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramEnd run = runWith(c.variables, kExitTimeoutMs);
        ASSERT_TRUE(run.ended) << "the program did not end";
        EXPECT_FALSE(run.crashed) << "the program ended by a signal";
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors.toStdString(), c.line.toStdString());
        EXPECT_EQ(run.output.toStdString(), "");
    }
}

TEST(WithoutADisplay, AnOffscreenWindowStillOpens)
{
    // Qt's offscreen platform needs no display: the program runs until it is
    // ended, as it does with a window on screen.
    const ProgramEnd run = runWith({{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}}, kRunsOnMs);
    EXPECT_FALSE(run.ended) << "the program ended with code " << run.exitCode << ": " << run.errors.toStdString();
}

}  // namespace
