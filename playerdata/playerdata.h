// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

#include "playerdata/inouterror.h"
#include "files/fileaccess.h"
#include "playerdata/gamedefaults.h"
#include "playerdata/namelist.h"
#include "playerdata/playerrecord.h"

namespace folders {
class ProgramFolder;
}  // namespace folders

namespace playerdata {

// The player data reads and writes through the file layer's seam, which tests
// replace; its failures reach callers as InOutError, with the codes users know.
using files::FileAccess;

// The earlier game's player data that the program carries. A value-initialised
// PlayerData is the start state: every number 0, every text empty.
struct PlayerData {
    PlayerRecord record;
    std::int32_t extraValue = 0;  // kept in my.dat between val14 and flags4; no reset changes it
    NameList names;

    friend bool operator==(const PlayerData &, const PlayerData &) = default;
};

// What the program knows of the my.dat on disk. A save writes over a file
// that was read whole (or that the program wrote itself) at once; the bytes
// of any other (one whose reading stopped at a bad line or was never tried)
// are kept first in a file beside it, since the data they hold beyond what
// was read would otherwise be lost.
struct PlayerFileState {
    bool readWhole = false;  // read to its end, or written by the program since
    std::filesystem::path keptCopy;  // where the last save kept the unread file's bytes; empty if nowhere
    // Read with LF as its line end: a file without a CR, whose CR LF a tool
    // turned into LF. A save writes CR LF, as always.
    bool readWithLineFeeds = false;
};

// A save that failed: the InOutError of its failing step, with the file
// that step was writing (my.dat or the results file, as the reader knows it,
// not a temporary beside it) and whether my.dat had been written by then, as
// it has when only the results file failed.
class SaveError : public InOutError {
public:
    SaveError(const InOutError &cause, std::filesystem::path file, bool playerFileWritten)
        : InOutError(cause)
        , m_file(std::move(file))
        , m_playerFileWritten(playerFileWritten)
    {
    }

    const std::filesystem::path &file() const noexcept { return m_file; }
    bool playerFileWritten() const noexcept { return m_playerFileWritten; }

private:
    std::filesystem::path m_file;
    bool m_playerFileWritten;
};

// The two resets the program offers, in memory; a save writes them out.
// The game reset sets the record to its defaults (see applyGameDefaults); the
// full reset first clears what the game reset keeps (clear counts, endings),
// so that it then gives the start money.
void resetGameData(PlayerData &data);
void resetAllData(PlayerData &data);

// Reads the folder's player file (my.dat) into record and extraValue,
// then, only when that succeeded, its name file (name.dat) into names.
// Neither file is ever created. Throws InOutError: a missing my.dat (code 2)
// leaves data untouched and name.dat unopened; a line that is no number (106)
// leaves the values before it read and names untouched; a missing name.dat
// (2) comes after the player data is fully read. Each file is closed before
// an error leaves, and read only as far as its last used line: later lines
// cost no time or memory.
void loadPlayerData(const folders::ProgramFolder &folder, PlayerData &data, FileAccess &files = FileAccess::real());
// The same, and state.readWhole tells whether my.dat was read to its end,
// with nothing after its last line.
void loadPlayerData(const folders::ProgramFolder &folder, PlayerData &data, PlayerFileState &state,
                    FileAccess &files = FileAccess::real());

// Writes record and extraValue to the folder's player file (my.dat),
// then its results file (成績.txt); each is replaced whole or left as it was
// (see writeFileSafely). Throws SaveError: a missing data folder 3, a
// read-only folder 5, a full disk 112. When my.dat fails, the results file
// is not attempted.
void savePlayerData(const folders::ProgramFolder &folder, const PlayerData &data,
                    FileAccess &files = FileAccess::real());
// The same for a my.dat in the given state: one not read whole, unless it
// reads whole by now (another copy of the program saved it), has its bytes
// kept in a new file beside it first (my.dat.unread-1, -2, ...; beside the
// file that a link leads to; a long name shortened to fit), named in
// state.keptCopy; the bytes are copied a piece at a time, whatever the size.
// A file that cannot be read for keeping, or a copy that finds no name, is
// not written over: its error is thrown. Once my.dat is written,
// state.readWhole is true.
void savePlayerData(const folders::ProgramFolder &folder, const PlayerData &data, PlayerFileState &state,
                    FileAccess &files = FileAccess::real());

// Writes bytes brought from elsewhere (a player file the reader chose) over
// the folder's my.dat, whole or not at all. A my.dat not read whole (by
// state) is kept first, as savePlayerData keeps it (state.keptCopy); then
// state.readWhole tells of the bytes written, as given.
// Throws SaveError for my.dat as savePlayerData does; the results file is
// not touched.
void replacePlayerFile(const folders::ProgramFolder &folder, std::string_view bytes, bool bytesReadWhole,
                       PlayerFileState &state, FileAccess &files = FileAccess::real());

// The results file's exact bytes: "★ソルベーナ ver1.0" in Shift-JIS and two
// empty lines, each line ending in CR LF.
std::string_view resultsFileBytes();

}  // namespace playerdata
