// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/support/programrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/types.h>
#endif

namespace {

// Set by the build: the program and the folder where the build lays out its story.
const QString kProgram = QStringLiteral(MOKEMOKE_PROGRAM);
const QString kStageDir = QStringLiteral(MOKEMOKE_STAGE_DIR);

}  // namespace

// Lays out a portable copy of the program. Failures end up in m_error instead of being thrown, so
// error() has to be checked before start().
ProgramRun::ProgramRun(const QString &display)
    : m_display(display)
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_folder.errorString());
        return;
    }
    if (!m_userData.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_userData.errorString());
        return;
    }
    m_programDir = m_folder.path();
    m_program = path(QFileInfo(kProgram).fileName());
    // The calls below that take this error code report through it instead of throwing.
    std::error_code failed;
    const std::filesystem::path to = m_folder.path().toStdString();
    const std::filesystem::path stage = kStageDir.toStdString();
    std::filesystem::copy_file(kProgram.toStdString(), to / QFileInfo(kProgram).fileName().toStdString(), failed);
    for (const char *sub : {"cg", "dat"}) {
        // A successful copy clears the error code, so without this check a later success would
        // hide an earlier failure and its message.
        if (!failed)
            std::filesystem::copy(stage / sub, to / sub, std::filesystem::copy_options::recursive, failed);
    }
    if (failed)
        m_error = QStringLiteral("cannot lay out the program in %1: %2")
                      .arg(m_folder.path(), QString::fromStdString(failed.message()));
    // Standard output and standard error arrive as one stream, in the order written; the mode has
    // to be set before the process starts.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
}

ProgramRun::ProgramRun(const QString &display, const QString &installedProgram)
    : m_display(display)
{
    // The command is started as given, even when it is a link; only m_programDir follows the link,
    // and m_folder stays empty.
    m_program = installedProgram;
    if (!m_userData.isValid())
        m_error = QStringLiteral("no temporary folder: %1").arg(m_userData.errorString());
    // The program's folder is where the command leads.
    m_programDir = QFileInfo(QFileInfo(installedProgram).canonicalFilePath()).path();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
}

ProgramRun::~ProgramRun()
{
    // m_output is declared after m_process and so destroyed before it. Ending the program here
    // means the readyRead handler still has its buffer when the last output comes in.
    if (running()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString ProgramRun::path(const QString &relative) const { return QDir(m_programDir).filePath(relative); }

QString ProgramRun::userDataPath(const QString &relative) const
{
    return QDir(m_userData.path()).filePath(QStringLiteral("mokemoke/") + relative);
}

QString ProgramRun::configPath(const QString &relative) const
{
    // Lies beside "mokemoke/" in the same temporary folder. With an empty argument this is the
    // configuration root itself, which start() hands to the program.
    return QDir(m_userData.path()).filePath(QStringLiteral("config/") + relative);
}

// Only noted here: it takes effect at the next start(). Of two entries for one name the later
// wins, as they are applied in order.
void ProgramRun::setEnvironment(const QString &name, const QString &value) { m_environment.emplace_back(name, value); }

QString ProgramRun::staged(const QString &relative) { return QDir(kStageDir).filePath(relative); }

QByteArray ProgramRun::read(const QString &relative) const { return readFile(path(relative)); }

QByteArray ProgramRun::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // An empty file still exists: tell it from a missing one.
    return bytes.isNull() ? QByteArray("") : bytes;
}

void ProgramRun::write(const QString &relative, const QByteArray &bytes) const
{
    QFile file(path(relative));
    // Parent folders are not created. A failure is recorded as a non-fatal one, so the test goes
    // on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << file.fileName().toStdString();
}

void ProgramRun::start(const QString &audioDriver)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // PULSE_SERVER comes from the caller: the test's private sound server.
    if (audioDriver.isEmpty())
        env.remove(QStringLiteral("SDL_AUDIODRIVER"));
    else
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), audioDriver);
    // Never the user's own data folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_userData.path());
    // Nor the user's settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configPath(QString()));
    for (const auto &[name, value] : m_environment) {
        // Null and empty differ: QString() removes the variable, while QString("") sets it to an
        // empty value.
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
    }
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_programDir);
    // Returns without waiting for the program to be up; running() already answers true while it is
    // starting.
    m_process.start(m_program, {});
}

void ProgramRun::sendSignal(int signal) const
{
#ifdef _WIN32
    Q_UNUSED(signal);
    ADD_FAILURE() << "no signals on Windows";
#else
    // processId() is 0 when nothing runs, and kill(0, ...) would signal the test's own process
    // group, hence the check first.
    if (!running() || ::kill(static_cast<pid_t>(m_process.processId()), signal) != 0)
        ADD_FAILURE() << "cannot send signal " << signal << " to the program";
#endif
}

bool ProgramRun::waitForExit(int timeoutMs)
{
    // qWaitFor handles events while it waits, so output keeps being collected. False means the
    // program still runs after the timeout.
    return QTest::qWaitFor([this] { return !running(); }, timeoutMs);
}

QString ProgramRun::output()
{
    // Fetches what no readyRead has delivered yet. Decoding the whole buffer at once keeps a
    // multi-byte character whole even if two reads split it.
    m_output += m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}
