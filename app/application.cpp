// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "application.h"

#include <QFont>
#include <QStandardPaths>

#include <exception>

#include "errorbox.h"
#include "heldkeyfilter.h"
#include "paths.h"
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

folders::ProgramFolder Application::programFolder()
{
    // The name is spelt out rather than taken from the application's data
    // location, which would move with an organisation name.
    const std::filesystem::path userData
        = paths::fromQString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
          / "mokemoke";
    const auto folder = folders::ProgramFolder::choose(paths::fromQString(applicationDirPath()), userData);
    try {
        folders::seedUserData(folder);
    } catch (const std::exception &e) {
        // The start goes on: reading the player data then reports the
        // missing file in the error box, and this says why it is missing.
        qWarning("mokemoke: cannot give %s the bundled player data: %s",
                 qUtf8Printable(paths::toQString(folder.data())), e.what());
    }
    return folder;
}
