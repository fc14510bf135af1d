// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/terminationsignals.h"

#include <QSocketNotifier>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <utility>
#endif

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler writes the signal's number into one end, the
// window's thread reads it from the other. Plain ints, because the handler may
// touch nothing else (set before the handlers, cleared after them).
int gSignalWriteEnd = -1;
int gSignalReadEnd = -1;
// The handlers the signals had, given back at the end.
std::array<struct sigaction, kSignals.size()> gHandlersBefore{};

// The handler may run on any thread, between any two instructions: it only
// writes one byte, which is safe there. A full pipe (signals faster than they
// are read) drops the byte rather than block the handler; a signal already
// waits to be read then. errno is the interrupted code's, so it is kept.
extern "C" void noteSignal(int signal)
{
    const int interruptedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalWriteEnd, &number, 1);
    errno = interruptedErrno;
}

bool makeSelfPipe()
{
    int ends[2];
    if (::pipe(ends) != 0)
        return false;
    for (const int fd : ends) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    gSignalReadEnd = ends[0];
    gSignalWriteEnd = ends[1];
    return true;
}

// The system's default action for signal, at once: the process ends as one
// killed by it. The signal may have been blocked on this thread, which would
// keep it waiting.
[[noreturn]] void endBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    // Only a system that did not end the process gets here.
    ::_exit(128 + signal);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (gSignalWriteEnd >= 0 || !makeSelfPipe()) {
        qWarning("mokemoke: signals to end are not taken: the program ends at once on them");
        return;
    }
    m_notifier = new QSocketNotifier(gSignalReadEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::takeSignals);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        const int signal = kSignals[i];
        struct sigaction &had = gHandlersBefore[i];
        if (::sigaction(signal, nullptr, &had) != 0 || had.sa_handler == SIG_IGN)
            continue;
        struct sigaction noted { };
        noted.sa_handler = noteSignal;
        sigemptyset(&noted.sa_mask);
        // The writes, the syncs and the waits of the other threads go on as
        // if no signal had come.
        noted.sa_flags = SA_RESTART;
        ::sigaction(signal, &noted, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction now { };
        if (::sigaction(kSignals[i], nullptr, &now) == 0 && now.sa_handler == noteSignal)
            ::sigaction(kSignals[i], &gHandlersBefore[i], nullptr);
    }
    ::close(std::exchange(gSignalWriteEnd, -1));
    ::close(std::exchange(gSignalReadEnd, -1));
}

void TerminationSignals::takeSignals()
{
    unsigned char number = 0;
    while (::read(gSignalReadEnd, &number, 1) == 1) {
        if (m_caught != 0) {
            qInfo("mokemoke: signal %d again: ending at once", int(number));
            endBySignal(number);
        }
        m_caught = number;
        qInfo("mokemoke: signal %d: ending as the window closes", int(number));
        emit terminationAsked(number);
    }
}

int TerminationSignals::finish(int exitCode)
{
    if (m_caught == 0)
        return exitCode;
    endBySignal(m_caught);
}

#else
// Windows (see the header) and a browser page, which no signal ends.

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::takeSignals() { }

int TerminationSignals::finish(int exitCode) { return exitCode; }

#endif
