// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "application.h"

#include <QFont>
#include <QStandardPaths>

#include <exception>

#include "appicon.h"
#include "errorbox.h"
#include "heldkeyfilter.h"
#include "paths.h"
#include "seeding.h"
#include "storywindow.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Only the name: a display name would be appended to every window's
    // title on some platforms, and the boxes' captions must stand alone.
    setApplicationName(QStringLiteral("mokemoke"));
    // Every window's icon, the boxes' too (they have no parent window).
    setWindowIcon(appIcon());
    installFontSubstitutions();
    // Only a fresh key press counts, anywhere in the program.
    installEventFilter(new HeldKeyFilter(this));
}

void Application::installFontSubstitutions()
{
    // The design font exists on Japanese Windows; elsewhere a proportional
    // Japanese gothic of the same feel stands in, in this order of preference.
    QFont::insertSubstitutions(
        StoryWindow::kDesignFontFamily,
        {QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック"), QStringLiteral("Noto Sans CJK JP"),
         QStringLiteral("Source Han Sans JP"), QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
         QStringLiteral("IPAGothic"), QStringLiteral("Hiragino Sans"), QStringLiteral("Meiryo")});
}

folders::ProgramFolder Application::programFolder()
{
    // The program's folder from the system as bytes: the toolkit's own
    // answer is text, and a folder whose name is in no encoding it knows
    // (a Japanese archive unpacked with its Shift-JIS names) comes out empty.
    std::filesystem::path programDir = folders::runningProgramFolder();
    if (programDir.empty())
        programDir = paths::fromQString(applicationDirPath());
    return prepareFolder(programDir, userDataFolder());
}

folders::ProgramFolder Application::prepareFolder(const std::filesystem::path &programDir,
                                                  const std::filesystem::path &userData)
{
    // With no home for the data, it stays beside the program, which reports
    // whatever it cannot write.
    const auto folder = userData.empty() ? folders::ProgramFolder::portable(programDir)
                                         : folders::ProgramFolder::choose(programDir, userData);
    try {
        folders::seedUserData(folder);
    } catch (const folders::UserDataError &e) {
        // The start goes on: reading the player data then reports the
        // missing file as it always does, and this box said why it is missing.
        errorbox::show(QString::fromUtf8(e.what()));
    }
    return folder;
}

std::filesystem::path Application::userDataFolder()
{
#if defined(_WIN32) || (defined(__unix__) && !defined(__APPLE__))
    // The XDG rules themselves: the toolkit takes a relative $XDG_DATA_HOME
    // as it is, and a missing $HOME for the root folder. On Windows the
    // roaming %APPDATA%, where the toolkit's generic folder is the local one.
    const std::filesystem::path home = folders::userDataHome(folders::currentUserEnvironment());
#else
    const std::filesystem::path home
        = paths::fromQString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
    if (home.empty())
        return {};
    // The name is spelt out rather than taken from the application's data
    // location, which would move with an organisation name.
    return home / "mokemoke";
}
