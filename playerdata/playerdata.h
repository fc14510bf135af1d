// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "einouterror.h"
#include "filesystem.h"
#include "gamedefaults.h"
#include "namelist.h"
#include "tmy.h"

namespace playerdata {

// The earlier game's player data that the program carries. A value-initialised
// PlayerData is the start state: every number 0, every text empty.
struct PlayerData {
    tmy PlayerRecord;
    std::int32_t ExtraValue = 0;  // kept in my.dat between val14 and flags4; no reset changes it
    NameList names;

    friend bool operator==(const PlayerData &, const PlayerData &) = default;
};

// Reads <datDir>/my.dat into PlayerRecord and ExtraValue, then, only when that
// succeeded, <datDir>/name.dat into names. Neither file is ever created.
// Throws EInOutError: a missing my.dat (code 2) leaves data untouched and
// name.dat unopened; a line that is no number (106) leaves the values before
// it read and names untouched; a missing name.dat (2) comes after the player
// data is fully read. Each file is closed before an error leaves, and read
// only as far as its last used line: later lines cost no time or memory.
void LoadPlayerData(const std::filesystem::path &datDir, PlayerData &data,
                    FileSystem &files = FileSystem::real());

// Writes PlayerRecord and ExtraValue to <programDir>/dat/my.dat, then the
// results file <programDir>/成績.txt; each is replaced whole or left as it
// was (see writeFileSafely). Throws EInOutError: a missing dat folder 3, a
// read-only folder 5, a full disk 112. When my.dat fails, the results file
// is not attempted.
void SavePlayerData(const std::filesystem::path &programDir, const PlayerData &data,
                    FileSystem &files = FileSystem::real());

// The results file's exact bytes: "★ソルベーナ ver1.0" in Shift-JIS and two
// empty lines, each line ending in CR LF.
std::string_view resultsFileBytes();

// Where the files lie: my.dat and name.dat in the data folder, the results
// file in the program's folder.
std::filesystem::path dataFolder(const std::filesystem::path &programDir);
std::filesystem::path playerFilePath(const std::filesystem::path &datDir);
std::filesystem::path nameFilePath(const std::filesystem::path &datDir);
std::filesystem::path resultsFilePath(const std::filesystem::path &programDir);

} // namespace playerdata
