// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/support/privateservers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>

#include "tests/support/xdisplay.h"

namespace {

using namespace std::chrono_literals;

// A server answers within this, even on a busy machine.
constexpr auto kStartWait = 10s;
// How many numbers are tried when other runs take them at the same moment.
constexpr int kDisplayTries = 5;

// The result doubles as the caller's error text: empty means the program was found on the PATH.
QString missing(const QString &program)
{
    return QStandardPaths::findExecutable(program).isEmpty() ? QStringLiteral("%1 is not installed").arg(program)
                                                             : QString();
}

// A look, not a reservation: another run can still take the number between this check and the
// server's start, which is why the constructor below retries.
bool displayNumberTaken(int number)
{
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
        || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

}  // namespace

ServerProcess::ServerProcess(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    // The result is not needed here: a program that failed to start leaves running() false, and
    // answersWithin then gives up at its first poll.
    m_process.waitForStarted(5000);
}

ServerProcess::~ServerProcess()
{
    if (!running())
        return;
    // A process frozen by SIGSTOP does not act on SIGTERM until it continues, so without this the
    // wait would run its full five seconds and end in a kill.
    signal(SIGCONT);
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ServerProcess::signal(int number) const
{
    // The id is 0 when no process runs, and kill() with 0 would signal the test's whole process
    // group.
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), number);
}

void ServerProcess::endAtOnce()
{
    signal(SIGCONT);
    m_process.kill();
    // Waits for the end, so that running() is already false when the caller goes on.
    m_process.waitForFinished(5000);
}

QByteArray ServerProcess::output()
{
    // Reading drains the buffer: a second call returns only what was printed since the first.
    return m_process.readAll();
}

bool ServerProcess::answersWithin(const std::function<bool()> &answers, std::chrono::milliseconds wait)
{
    bool answered = false;
    // The wait also stops when the process has ended, and qWaitFor then reports success; its
    // result is dropped and `answered` returned, so a dead server counts as no answer. qWaitFor
    // handles events between polls, which lets QProcess notice the end.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            answered = answers();
            return answered || !running();
        },
        int(wait.count())));
    return answered;
}

PrivateXDisplay::PrivateXDisplay(QSize size)
{
    m_error = missing(QStringLiteral("Xvfb"));
    if (!m_error.isEmpty())
        return;
    // bounded(400) gives 0 to 399, so the start lies between 90 and 489.
    int number = 90 + int(QRandomGenerator::global()->bounded(400));
    for (int attempt = 0; attempt < kDisplayTries; ++attempt, ++number) {
        // Numbers seen to be taken cost no attempt. If 93 fails and 94 is taken, the second
        // attempt runs on 95.
        while (displayNumberTaken(number))
            ++number;
        m_name = QStringLiteral(":%1").arg(number);
        m_server = std::make_unique<ServerProcess>(
            QStringLiteral("Xvfb"),
            QStringList{m_name, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (m_server->answersWithin([&] { return XDisplay(m_name).usable(); }, kStartWait)) {
            // An earlier attempt may have left its message, and ready() requires an empty one.
            m_error.clear();
            return;
        }
        m_error = QStringLiteral("Xvfb did not answer on %1: %2").arg(m_name, QString::fromLocal8Bit(m_server->output()));
        // Still running and silent: no other number would do better.
        if (m_server->running())
            return;
    }
}

PrivateOpenbox::PrivateOpenbox(const QString &display, const QString &folder)
{
    m_error = missing(QStringLiteral("openbox"));
    if (!m_error.isEmpty())
        return;
    QStringList arguments{QStringLiteral("--sm-disable")};
    QFile shipped(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    // When the shipped settings cannot be read, or the copy cannot be written, openbox starts
    // without --config-file and finds its settings by itself.
    if (shipped.open(QIODevice::ReadOnly)) {
        // The lines from <context name="Client"> to its </context> go.
        QByteArray settings;
        bool inClient = false;
        for (const QByteArray &line : shipped.readAll().split('\n')) {
            // The flag is set before the line is judged, so the opening line is dropped too. The
            // closing line only clears it and is dropped as well, even when both tags share one
            // line.
            inClient = inClient || line.contains("<context name=\"Client\">");
            if (!inClient)
                settings += line + '\n';
            else if (line.contains("</context>"))
                inClient = false;
        }
        const QString path = QDir(folder).filePath(QStringLiteral("openbox-rc.xml"));
        QFile written(path);
        // `written` closes at the end of this block, which puts the buffered settings on disk
        // before openbox starts and reads them.
        if (written.open(QIODevice::WriteOnly) && written.write(settings) == settings.size())
            arguments << QStringLiteral("--config-file") << path;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // Both folders are redirected so that the settings of the user running the tests play no part.
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(folder).filePath(QStringLiteral("config")));
    m_server = std::make_unique<ServerProcess>(QStringLiteral("openbox"), arguments, env);
    const XDisplay x(display);
    // On failure the server object stays, and it is the message that makes ready() false.
    if (!m_server->answersWithin([&] { return x.usable() && x.windowManagerRuns(); }, kStartWait))
        m_error = QStringLiteral("openbox did not manage %1: %2").arg(display, QString::fromLocal8Bit(m_server->output()));
}

QStringList pulseAudioArguments(const QString &sink)
{
    // With -n no default script is loaded, so the null sink is the only sink and therefore the
    // default. Staying undaemonized keeps the server the child that ServerProcess signals and
    // ends; the idle and exit options keep it up between clients and deny them the power to stop
    // it.
    return {QStringLiteral("-n"),
            QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--disallow-exit"),
            QStringLiteral("--disable-shm=yes"),
            QStringLiteral("--load=module-null-sink sink_name=%1 norewinds=1").arg(sink),
            QStringLiteral("--load=module-native-protocol-unix")};
}
