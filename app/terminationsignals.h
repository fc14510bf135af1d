// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;

// The requests to end that come as signals rather than through the window:
// SIGTERM (a desktop session ending, a system shutting down), SIGINT (Ctrl+C
// in the terminal it was started from) and SIGHUP (that terminal closed).
// Each is taken on the window's thread, where the first is told as
// terminationAsked and handled as a close of the window: a reset being written
// is finished, both files, before the program ends. A second one ends the
// program at once; a file being written then is only ever a temporary file
// beside the real one, which the next start removes. A signal that the
// program was started with ignored (nohup) stays ignored.
//
// Only one may exist at a time: the system's handlers are the process's own.
//
// On Windows a program with a window gets none of these signals: it is asked
// to end through its window, and this does nothing there. A log-off or a
// shutdown there is told as the application being about to quit, from within
// the system's WM_ENDSESSION; the story window finishes a reset being written
// before that returns (StoryWindow::finishResetAsTheProgramQuits).
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    // Gives the signals back to the handlers they had.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // The first signal taken; 0 for none.
    int caught() const { return m_caught; }

    // Ends the program as the caught signal would have ended it uncaught, so
    // that whoever started it sees it was ended by that signal (a shell's
    // status 128 + its number). With none caught, returns exitCode for main to
    // return.
    int finish(int exitCode);

signals:
    // The first signal was taken; its number.
    void terminationAsked(int signal);

private:
    void takeSignals();

    QSocketNotifier *m_notifier = nullptr;
    int m_caught = 0;
};
