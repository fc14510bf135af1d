// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/e2e/person.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <cstdlib>

namespace {

// Generous: xdotool returns within a fraction of a second unless the display is gone.
constexpr int kXdotoolTimeoutMs = 10000;
// Gap between quick presses, as in a double click, well inside any double-click time.
constexpr int kDoubleClickGapMs = 40;

}  // namespace

void Person::xdotool(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xdotool"), arguments);
    // The event loop runs meanwhile, so the program's output keeps being read.
    const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, kXdotoolTimeoutMs);
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString()
                      << " failed: " << process.readAll().toStdString() << process.errorString().toStdString();
}

void Person::click(QPoint screen, Button button, int count, int gapMs) const
{
    // No --sync: it waits forever when the pointer is already there, and the
    // server takes the move before the press anyway.
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
             QString::number(gapMs < 0 ? kDoubleClickGapMs : gapMs), QString::number(int(button))});
}

void Person::key(unsigned window, const QString &name) const
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window), QStringLiteral("key"),
             name});
}

void Person::keys(unsigned window, const QStringList &names, int gapMs) const
{
    xdotool(QStringList{QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window),
                        QStringLiteral("key"), QStringLiteral("--delay"), QString::number(gapMs)}
            + names);
}

void Person::hold(unsigned window, const QString &name, int ms) const
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window),
             QStringLiteral("keydown"), name, QStringLiteral("sleep"), QString::number(ms / 1000.0),
             QStringLiteral("keyup"), name});
}

void Person::ctrlWheel(QPoint screen, int notches) const
{
    // X reports the wheel as buttons: 4 away from the person, 5 towards.
    const int button = notches > 0 ? 4 : 5;
    xdotool({QStringLiteral("mousemove"), QString::number(screen.x()), QString::number(screen.y()),
             QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("--repeat"),
             QString::number(std::abs(notches)), QStringLiteral("--delay"), QString::number(kDoubleClickGapMs),
             QString::number(button), QStringLiteral("keyup"), QStringLiteral("ctrl")});
}
