// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

// The application object: its title, the design font's stand-ins, the filter
// that keeps a held key's repeats out of every window, and the one place where
// a failure that escapes an event handler is caught and shown.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The window's design font and where it is found on systems without it.
    static void installFontSubstitutions();
};
