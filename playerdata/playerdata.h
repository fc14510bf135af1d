// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// CONTRACT (used by app/): what the main window calls. The record types
// (tmy, tbed), NameList and the file's line table live in their own headers,
// which this one includes; their design is the player-data module's own.
//
// struct PlayerData { tmy PlayerRecord; std::int32_t ExtraValue = 0; NameList names; };
//
// An input/output failure: the system's error code mapped to the program's
// table (2, 3, 4, 5, 106, or the system's own code) and its message in UTF-8,
// e.g. code 2 -> "ﾌｧｲﾙが見つかりません".
//
// class EInOutError : public std::runtime_error { public: int code() const; };
//
// Reads <datDir>/my.dat into data, then <datDir>/name.dat; throws EInOutError.
// void LoadPlayerData(const std::filesystem::path &datDir, PlayerData &data);
//
// Writes <datDir>/my.dat safely (temporary file, then replace), then
// <programDir>/成績.txt the same way; throws EInOutError.
// void SavePlayerData(const std::filesystem::path &programDir, const PlayerData &data);
//
// void applyGameDefaults(tmy &record);   // the game reset's values
// void clearKeptData(tmy &record);       // clear1..3 and ending -> 0
