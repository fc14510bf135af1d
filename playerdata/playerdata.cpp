// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata.h"

#include <array>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "pathtext.h"
#include "playerfile.h"
#include "programfolder.h"
#include "safewrite.h"
#include "systemerror.h"

namespace playerdata {

namespace {

// "★ソルベーナ ver1.0" CR LF CR LF CR LF in Shift-JIS, as bytes: the second
// byte of ソ is 5C, which a text literal would take for a backslash.
constexpr std::array<unsigned char, 25> kResultsFile{
    0x81, 0x9A,  // ★
    0x83, 0x5C,  // ソ
    0x83, 0x8B,  // ル
    0x83, 0x78,  // ベ
    0x81, 0x5B,  // ー
    0x83, 0x69,  // ナ
    0x20, 0x76, 0x65, 0x72, 0x31, 0x2E, 0x30,  // " ver1.0"
    0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A,  // the line's end and two empty lines
};

// Opens file, lets read take what it needs, and closes the file before any
// error leaves. A text too long for memory (a garbage file of absurd size)
// is the file's error, not the end of the program.
template <class Read>
void readWith(FileAccess &files, const std::filesystem::path &file, Read read)
{
    const std::unique_ptr<InputFile> input = files.openForReading(file);
    try {
        read(*input);
    } catch (const std::bad_alloc &) {
        throw outOfMemoryIoError(file);
    } catch (const std::length_error &) {
        throw outOfMemoryIoError(file);
    }
}

// Keeps file's bytes in a new file beside it; the kept file's name, or an
// empty path when there is no file to keep.
std::filesystem::path keepUnreadFile(FileAccess &files, const std::filesystem::path &file)
{
    const std::filesystem::path target = followLinks(file);
    std::string bytes;
    try {
        readWith(files, target, [&](InputFile &input) {
            for (std::string_view chunk = input.read(); !chunk.empty(); chunk = input.read())
                bytes += chunk;
        });
    } catch (const InOutError &e) {
        if (e.code() == InOutError::kFileNotFound)
            return {};
        throw;
    }
    // Never over an earlier kept copy: each holds data of its own.
    for (int n = 1;; ++n) {
        std::filesystem::path kept = target;
        kept += ".unread-" + std::to_string(n);
        std::error_code ignored;
        if (std::filesystem::symlink_status(kept, ignored).type() != std::filesystem::file_type::not_found)
            continue;
        writeFileSafely(files, kept, bytes);
        return kept;
    }
}

}  // namespace

std::string_view resultsFileBytes()
{
    return {reinterpret_cast<const char *>(kResultsFile.data()), kResultsFile.size()};
}

void loadPlayerData(const folders::ProgramFolder &folder, PlayerData &data, FileAccess &files)
{
    PlayerFileState ignored;
    loadPlayerData(folder, data, ignored, files);
}

void loadPlayerData(const folders::ProgramFolder &folder, PlayerData &data, PlayerFileState &state, FileAccess &files)
{
    state.readWhole = false;
    const std::filesystem::path playerFile = folder.playerFile();
    bool whole = false;
    try {
        readWith(files, playerFile, [&](InputFile &file) { whole = readPlayerFile(file, data); });
    } catch (const InOutError &e) {
        if (e.code() != InOutError::kInvalidNumber)
            throw;
        throw InOutError(e.code(), folders::utf8Text(playerFile) + ", " + e.detail());
    }
    state.readWhole = whole;
    readWith(files, folder.nameFile(), [&](InputFile &file) { readNameList(file, data.names); });
}

void savePlayerData(const folders::ProgramFolder &folder, const PlayerData &data, FileAccess &files)
{
    PlayerFileState known;
    known.readWhole = true;
    savePlayerData(folder, data, known, files);
}

void savePlayerData(const folders::ProgramFolder &folder, const PlayerData &data, PlayerFileState &state,
                    FileAccess &files)
{
    state.keptCopy.clear();
    if (!state.readWhole)
        state.keptCopy = keepUnreadFile(files, folder.playerFile());
    writeFileSafely(files, folder.playerFile(), writePlayerFile(data));
    state.readWhole = true;
    writeFileSafely(files, folder.resultsFile(), resultsFileBytes());
}

void resetGameData(PlayerData &data) { applyGameDefaults(data.record); }

void resetAllData(PlayerData &data)
{
    // The kept data goes first, so the game reset that follows sees no ending
    // and gives the start money.
    clearKeptData(data.record);
    resetGameData(data);
}

}  // namespace playerdata
