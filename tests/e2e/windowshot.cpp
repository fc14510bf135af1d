// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// windowshot DISPLAY TITLE FILE
//
// Waits for a window with exactly this title on the X display and saves what
// its client area shows as a picture file (the format by the file's
// extension, e.g. PNG). Used by tools/screenshot.sh.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <cstdio>

#include "tests/support/xdisplay.h"

namespace {

// The program starts within seconds even on a busy machine.
constexpr qint64 kWaitMs = 15000;
constexpr unsigned long kPollMs = 20;

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: windowshot DISPLAY TITLE FILE\n");
        return 2;
    }
    const QString &title = args[2];
    const QString &file = args[3];

    XDisplay x(args[1]);
    if (!x.usable()) {
        std::fprintf(stderr, "windowshot: %s\n", qPrintable(x.error()));
        return 1;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kWaitMs) {
        for (const XDisplay::TopLevel &w : x.shownWindows()) {
            if (w.title != title)
                continue;
            const QImage shot = x.grab(x.geometry(w.id));
            if (shot.isNull() || !shot.save(file)) {
                std::fprintf(stderr, "windowshot: cannot save %s\n", qPrintable(file));
                return 1;
            }
            return 0;
        }
        QThread::msleep(kPollMs);
    }
    std::fprintf(stderr, "windowshot: no window titled %s appeared\n", qPrintable(title));
    return 1;
}
