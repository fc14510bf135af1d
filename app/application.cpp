// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "app/application.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStandardPaths>

#include <clocale>
#include <exception>

#if defined(__unix__)
#include <langinfo.h>
#endif

#include "app/errorbox.h"
#include "app/heldkeyfilter.h"
#include "files/qtpaths.h"
#include "folders/leftovers.h"
#include "folders/seeding.h"
#include "app/startuptrace.h"
#include "app/storywindow.h"
#include "app/windowicon.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    startuptrace::mark("toolkit");
    // Here, after the toolkit took the locale from the environment and
    // before any window has a title.
    useUtf8CharacterType();
    // Only the name: a display name would be appended to every window's
    // title on some platforms, and the boxes' captions must stand alone.
    setApplicationName(QStringLiteral("mokemoke"));
    // Every window's icon, the boxes' too (they have no parent window): the
    // sizes a window maps with now, the rest after the first frame.
    windowicon::setUp(*this);
    startuptrace::mark("icon");
    installFontSubstitutions();
    startuptrace::mark("fonts");
    // Only a fresh key press counts, anywhere in the program.
    installEventFilter(new HeldKeyFilter(this));
}

void Application::useUtf8CharacterType()
{
#if defined(__unix__)
    // The toolkit writes every text for the C library and Xlib in UTF-8,
    // whatever the locale says (newer versions of it switch the locale as
    // this does; 6.4 does not). Xlib reads those bytes in the locale's
    // encoding: under LANG=C the window's WM_NAME title, which Xlib makes
    // from them, came out as UTF-8 bytes taken for Latin-1 letters.
    const char *codeset = nl_langinfo(CODESET);
    if (qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0)
        return;
    QByteArray language = std::setlocale(LC_CTYPE, nullptr);
    // The language without its encoding or variant: ja_JP.eucJP, de_DE@euro.
    if (const qsizetype end = language.indexOf('.'); end != -1)
        language.truncate(end);
    if (const qsizetype end = language.indexOf('@'); end != -1)
        language.truncate(end);
    for (const QByteArray &name : {language + ".UTF-8", QByteArray("C.UTF-8"), QByteArray("C.utf8")}) {
        if (std::setlocale(LC_CTYPE, name.constData()))
            return;
    }
    qWarning("mokemoke: the locale's encoding is %s and no UTF-8 locale is installed: "
             "the window manager may show the window's title wrongly",
             codeset);
#endif
}

void Application::installFontSubstitutions()
{
    // A build that brings its own font (the browser's, which has none to
    // offer) registers it first.
    if (const QString bundled = QStringLiteral(":/fonts/IPAPGothic.ttf"); QFile::exists(bundled))
        QFontDatabase::addApplicationFont(bundled);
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
        programDir = files::fromQString(applicationDirPath());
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
    for (const std::filesystem::path &removed : folders::removeLeftovers(folder, userData))
        qInfo("mokemoke: removed %s, left by a save or a first start that was cut short",
              qUtf8Printable(files::toQString(removed)));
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
        = files::fromQString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
    if (home.empty())
        return {};
    // The name is spelt out rather than taken from the application's data
    // location, which would move with an organisation name.
    return home / "mokemoke";
}
