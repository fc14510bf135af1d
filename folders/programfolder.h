// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace folders {

// Where every file of the program lies. Built once at start-up and handed to
// each part, so that no part joins a path of its own.
//
// Pictures (cg/) and sounds (dat/) always come from the program's own folder.
// The player data and the results file lie beside them in a portable copy; a
// copy whose folder cannot be written keeps them in a data folder of the
// user's instead, where the files sit side by side.
class ProgramFolder {
public:
    // Everything beside the program: dat/my.dat, dat/name.dat, 成績.txt.
    static ProgramFolder portable(std::filesystem::path programDir);
    // Pictures and sounds beside the program; my.dat, name.dat and 成績.txt
    // in userDataDir.
    static ProgramFolder withUserData(std::filesystem::path programDir, std::filesystem::path userDataDir);
    // The folder of a program in programDir: portable when programDir can be
    // written (a copy of one's own, the build folder), otherwise with the
    // data in userDataDir (a copy installed for every user).
    static ProgramFolder choose(std::filesystem::path programDir, std::filesystem::path userDataDir);

    const std::filesystem::path &program() const { return m_program; }
    std::filesystem::path pictures() const { return m_program / "cg"; }
    std::filesystem::path sounds() const { return m_program / "dat"; }
    // The folder of my.dat and name.dat.
    const std::filesystem::path &data() const { return m_data; }
    std::filesystem::path playerFile() const { return m_data / "my.dat"; }
    std::filesystem::path nameFile() const { return m_data / "name.dat"; }
    std::filesystem::path resultsFile() const;

    friend bool operator==(const ProgramFolder &, const ProgramFolder &) = default;

private:
    ProgramFolder(std::filesystem::path program, std::filesystem::path data, std::filesystem::path results);

    std::filesystem::path m_program;
    std::filesystem::path m_data;
    std::filesystem::path m_results;  // the folder of the results file
};

// The base folder for a user's data files by the XDG rules: $XDG_DATA_HOME
// when it is an absolute path (a relative one is ignored), else
// .local/share in the user's home. The home is $HOME when that is an
// absolute path, else the one the password database gives. Empty when there
// is no home at all.
struct UserEnvironment {
    std::optional<std::string> xdgDataHome;  // $XDG_DATA_HOME
    std::optional<std::string> home;  // $HOME
    std::optional<std::string> passwordHome;  // the user's home in the password database
    std::optional<std::string> xdgConfigHome;  // $XDG_CONFIG_HOME
    // Windows only: %APPDATA%, and the user's roaming application data folder
    // as the shell knows it (C:\Users\name\AppData\Roaming).
    std::optional<std::filesystem::path> appData = std::nullopt;
    std::optional<std::filesystem::path> knownAppData = std::nullopt;
};
std::filesystem::path dataHome(const UserEnvironment &environment);
// The same for settings: $XDG_CONFIG_HOME, else .config in the same home.
std::filesystem::path configHome(const UserEnvironment &environment);
// Its counterpart on Windows: %APPDATA% when it is an absolute path, else the
// shell's folder for it; empty when there is neither. The roaming folder, so
// that the data follows a reader who logs on at another machine.
std::filesystem::path appDataHome(const UserEnvironment &environment);
// The one of the two that this system follows.
std::filesystem::path userDataHome(const UserEnvironment &environment);
// This process's environment and user.
UserEnvironment currentUserEnvironment();

// The folder of the running program's own file, taken from the system as the
// bytes it names it with (a folder named in Shift-JIS on a UTF-8 system works
// as any other). Empty where the system cannot tell.
std::filesystem::path runningProgramFolder();

}  // namespace folders
