// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <filesystem>

#include "folders/programfolder.h"

// The application object: its title, the design font's stand-ins and the
// filter that keeps a held key's repeats out of every window. (Failures are
// shown by the window, at the call that failed: none is thrown through the
// toolkit's event dispatch.)
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    // Where the program's files lie: beside the executable, with the player
    // data too when that folder can be written; otherwise the player data
    // lies in the user's data folder, seeded from the bundled data at the
    // first start.
    // A seeding failure is shown in the error box, and the start goes on.
    // What earlier runs left there when they were cut short, and no running
    // copy holds, is removed and named in the log.
    static folders::ProgramFolder programFolder();
    // The same for a program in programDir and a user data folder userData
    // (none when empty).
    static folders::ProgramFolder prepareFolder(const std::filesystem::path &programDir,
                                                const std::filesystem::path &userData);
    // The program's folder within the user's data home; empty when the user
    // has no home.
    static std::filesystem::path userDataFolder();

    // The window's design font and where it is found on systems without it.
    static void installFontSubstitutions();

    // Makes the C library's character type UTF-8 when the user's locale
    // (LANG=C, a legacy encoding) has another; the language stays.
    static void useUtf8CharacterType();
};
