// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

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

// Gives a user's data folder that does not exist yet the program's bundled
// my.dat and name.dat (those of them that exist), as files of the user's own.
// A folder that exists is the user's and is left as it is, even with a file
// missing: that is reported when the data is read, like in a portable copy.
// The folder appears whole or not at all. Nothing happens for a portable copy.
// Throws std::filesystem::filesystem_error.
void seedUserData(const ProgramFolder &folder);

} // namespace folders
