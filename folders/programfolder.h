// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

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

// Why the user's data folder could not be made or seeded. what() is the text
// for the reader, in the program's language and UTF-8: it names the folder
// and the system's reason ("ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ /x/mokemoke を用意できません
// (ﾃﾞｨｽｸがいっぱいです)").
class UserDataError : public std::runtime_error {
public:
    // The system refused a step: code says why.
    UserDataError(const std::filesystem::path &folder, std::error_code code);
    // The program's own copy of a file to seed with is missing.
    UserDataError(const std::filesystem::path &folder, const std::filesystem::path &missingBundled);

    // The system's error; empty for a missing bundled file.
    const std::error_code &code() const noexcept { return m_code; }

    // The reader's words for a system error, e.g. no_space_on_device ->
    // "ﾃﾞｨｽｸがいっぱいです".
    static std::string reasonFor(std::error_code code);

private:
    std::error_code m_code;
};

// Gives a user's data folder that does not exist yet the program's bundled
// my.dat and name.dat, as files of the user's own. The folder is made only
// when both can be copied: it appears whole or not at all. A folder that
// holds anything is the user's and is left as it is, even with a file
// missing: that is reported when the data is read, like in a portable copy.
// A file or a link that leads nowhere in the folder's place is reported.
// An empty one holds nothing to lose and is seeded. Nothing happens for a
// portable copy. Throws UserDataError.
void seedUserData(const ProgramFolder &folder);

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
