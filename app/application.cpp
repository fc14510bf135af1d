// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "application.h"

#include <QFont>

#include "errorbox.h"
#include "heldkeyfilter.h"
#include "tform1.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Only the name: a display name would be appended to every window's
    // title on some platforms, and the boxes' captions must stand alone.
    setApplicationName(QStringLiteral("mokemoke"));
    installFontSubstitutions();
    // Only a fresh key press counts, anywhere in the program.
    installEventFilter(new HeldKeyFilter(this));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    // Handlers (clicks, keys, ticks) may fail; the failure is shown and the
    // program runs on, as it does after a failed start-up step.
    errorbox::guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::installFontSubstitutions()
{
    // The design font exists on Japanese Windows; elsewhere a proportional
    // Japanese gothic of the same feel stands in, in this order of preference.
    QFont::insertSubstitutions(TForm1::kDesignFontFamily,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP"),
                                QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
                                QStringLiteral("IPAGothic"), QStringLiteral("Hiragino Sans"),
                                QStringLiteral("Meiryo")});
}
