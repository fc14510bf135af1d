// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// The built program with its bundled story, copied into a folder of its own
// (a portable copy reads and writes beside its executable), and run on the
// test display with its sound going to the test's PulseAudio server. Every
// run has a user data folder of its own ($XDG_DATA_HOME), empty at first.
class ProgramRun {
public:
    explicit ProgramRun(const QString &display);
    // An installed program, run where it lies (e.g. /usr/bin/mokemoke).
    ProgramRun(const QString &display, const QString &installedProgram);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // Empty when the folder was laid out; otherwise what went wrong.
    const QString &error() const { return m_error; }

    // A path inside the program's folder, e.g. "dat/my.dat".
    QString path(const QString &relative) const;
    // A path inside the user's data folder of the program, e.g. "my.dat".
    QString userDataPath(const QString &relative) const;
    // The staged original of a file of the story, e.g. "cg/00.bmp".
    static QString staged(const QString &relative);

    // A file's bytes; a null array when it does not exist.
    QByteArray read(const QString &relative) const;
    static QByteArray readFile(const QString &path);
    void write(const QString &relative, const QByteArray &bytes) const;

    // A path inside the user's configuration folder ($XDG_CONFIG_HOME), e.g.
    // "mokemoke/mokemoke.conf": each run has its own, empty at first.
    QString configPath(const QString &relative) const;
    // A variable of the program's environment, set (or with a null value
    // removed) after all the others: e.g. another window system.
    void setEnvironment(const QString &name, const QString &value = QString());

    // Sound goes through SDL's driver of this name; with none, through the
    // one the program chooses.
    void start(const QString &audioDriver = QStringLiteral("pulseaudio"));
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Waits for the program to end by itself.
    bool waitForExit(int timeoutMs);
    int exitCode() const { return m_process.exitCode(); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    // How it ended, as a POSIX shell's $? tells it: its exit code, or 128 and
    // the number of the signal that ended it.
    int shellStatus() const { return crashed() ? 128 + exitCode() : exitCode(); }
    // Sends the running program a signal (SIGTERM, SIGINT, ...), as a desktop
    // session, a terminal or kill(1) does.
    void sendSignal(int signal) const;
    // What the program printed, for failure messages.
    QString output();

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_userData;
    QString m_program;  // as started; in a portable copy, inside m_folder
    QString m_programDir;
    QString m_display;
    QProcess m_process;
    QByteArray m_output;
    QString m_error;
    std::vector<std::pair<QString, QString>> m_environment;
};
