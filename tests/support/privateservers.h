// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// Servers of a test's own, started by the same recipes as the scripts' in
// tools/lib/privateservers.sh: an X display, a window manager on it, a sound
// server. Each is ready when it answers a client, not when its socket
// appears (a server takes connections only a moment after that).

// A server's process, ended when this goes: asked to end, then made to.
class ServerProcess {
public:
    ServerProcess(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Sends a signal (SIGSTOP freezes it where it is, SIGCONT lets it go on).
    void signal(int number) const;
    // Ends it at once, as a crash does.
    void endAtOnce();
    // What it printed so far, its output and its errors together.
    QByteArray output();
    // Whether `answers` comes true within `wait`, while the process runs.
    bool answersWithin(const std::function<bool()> &answers, std::chrono::milliseconds wait);

private:
    QProcess m_process;
};

// An X display of its own (Xvfb at `size`, 24 bits) on the first free
// number from a random start, so that runs at the same time do not meet:
// a number is taken while another server's socket or lock is there (a killed
// server leaves its lock behind), and one that another run takes at the same
// moment ends ours, so the next is tried. Ready when an X client connects.
class PrivateXDisplay {
public:
    explicit PrivateXDisplay(QSize size = {1024, 768});
    // Whether it answers; error() tells why not.
    bool ready() const { return m_server && m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    // Its name, e.g. ":93".
    const QString &name() const { return m_name; }

private:
    std::unique_ptr<ServerProcess> m_server;
    QString m_name;
    QString m_error;
};

// Openbox on `display`, as on a reader's desktop, its home and settings in
// `folder`: its own settings less one thing, the grab of a press inside a
// window to focus and raise it (a synchronous grab that it hands on to the
// window, on which openbox lost presses that came quickly while it was
// starved of the processor). Ready when it manages the screen.
class PrivateOpenbox {
public:
    PrivateOpenbox(const QString &display, const QString &folder);
    bool ready() const { return m_server && m_error.isEmpty(); }
    const QString &error() const { return m_error; }

private:
    std::unique_ptr<ServerProcess> m_server;
    QString m_error;
};

// PulseAudio's arguments for a server whose default sink is a null sink
// named `sink`; it answers `pactl info` once it is ready. The sink does not
// rewind: one that may starts a newly connected stream only about 1.2 s after
// it connects, so a first sound would be heard late. Its clients send their
// sound over the socket rather than in shared memory, as test.sh's server
// does (see there why).
QStringList pulseAudioArguments(const QString &sink);
