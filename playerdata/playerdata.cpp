// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/playerdata.h"

#include <array>
#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "files/fileerror.h"
#include "files/pathtext.h"
#include "playerdata/playerfile.h"
#include "folders/programfolder.h"
#include "files/safewrite.h"
#include "playerdata/systemerror.h"
#include "files/uniquename.h"

namespace playerdata {

namespace {

using files::followLinks;
using files::OutputFile;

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

// What step does, with a failure of the file layer turned into the player
// data's error, with the code users know for it.
template <class Step>
auto withCodes(Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const files::FileError &e) {
        throw systemIoError(e);
    }
}

// Opens file, lets read take what it needs, and closes the file before any
// error leaves. A text too long for memory (a garbage file of absurd size)
// is the file's error, not the end of the program.
template <class Read>
void readWith(FileAccess &files, const std::filesystem::path &file, Read read)
{
    const std::unique_ptr<InputFile> input = withCodes([&] { return files.openForReading(file); });
    try {
        read(*input);
    } catch (const files::FileError &e) {
        throw systemIoError(e);
    } catch (const std::bad_alloc &) {
        throw outOfMemoryIoError(file);
    } catch (const std::length_error &) {
        throw outOfMemoryIoError(file);
    }
}

// Kept copies of one file beside it, at most: a folder that already holds
// this many is one where the next name is not worth looking for.
constexpr int kMostKeptCopies = 1000;
#ifdef _WIN32
constexpr int kNameTaken = 80;  // ERROR_FILE_EXISTS
#else
constexpr int kNameTaken = EEXIST;
#endif

// Whether file now reads whole, with every value a number where one belongs
// and nothing after its last line: such a file (another copy of the program
// may have written it since this one read it) holds nothing that a save would
// lose unseen. Only its lines are read, whatever follows them.
bool readsWhole(FileAccess &files, const std::filesystem::path &file)
{
    auto scratch = std::make_unique<PlayerData>();
    bool whole = false;
    try {
        readWith(files, file, [&](InputFile &input) { whole = readPlayerFile(input, *scratch); });
    } catch (const InOutError &e) {
        if (e.code() != InOutError::kInvalidNumber)
            throw;
    }
    return whole;
}

// A temporary file that goes again, closed first as Windows requires, unless
// it was given its name: what a failure leaves of a copy being kept. A guard
// rather than a catch that cleans up and rethrows: LLVM 19's WebAssembly
// code, once that catch was inlined into its caller's handlers, rethrew the
// wrong exception there, and the save crashed instead of failing.
class TemporaryUntilNamed {
public:
    TemporaryUntilNamed(FileAccess &files, std::unique_ptr<OutputFile> file)
        : m_files(files)
        , m_file(std::move(file))
        , m_path(m_file->path())
    {
    }
    ~TemporaryUntilNamed()
    {
        if (m_named)
            return;
        m_file.reset();
        m_files.removeFile(m_path);
    }
    TemporaryUntilNamed(const TemporaryUntilNamed &) = delete;
    TemporaryUntilNamed &operator=(const TemporaryUntilNamed &) = delete;

    OutputFile &file() { return *m_file; }
    const std::filesystem::path &path() const { return m_path; }
    void named() { m_named = true; }

private:
    FileAccess &m_files;
    std::unique_ptr<OutputFile> m_file;
    const std::filesystem::path m_path;
    bool m_named = false;
};

// Keeps file's bytes in a new file beside it; the kept file's name, or an
// empty path when there is no file to keep or it now reads whole. The bytes
// go through a temporary file piece by piece, never all in memory, and the
// copy takes the first free name: never that of an earlier kept copy, which
// holds data of its own, even one that another program makes meanwhile.
std::filesystem::path keepUnreadFile(FileAccess &files, const std::filesystem::path &file)
{
    const std::filesystem::path target = followLinks(file);
    std::unique_ptr<InputFile> input;
    try {
        if (readsWhole(files, target))
            return {};
        input = withCodes([&] { return files.openForReading(target); });
    } catch (const InOutError &e) {
        if (e.code() == InOutError::kFileNotFound)
            return {};
        throw;
    }
    TemporaryUntilNamed copy(files, files.createTemporary(target));
    for (std::string_view chunk = input->read(); !chunk.empty(); chunk = input->read())
        copy.file().write(chunk);
    input.reset();
    copy.file().commit();
    // The copy lives on until it has its name: while it does, no other save
    // takes the temporary for a leftover.
    std::filesystem::path kept;
    for (int n = 1; n <= kMostKeptCopies; ++n) {
        kept = files::siblingWithSuffix(target, ".unread-" + std::to_string(n));
        if (files.placeAtFreeName(copy.path(), kept)) {
            copy.named();
            return kept;
        }
    }
    throw systemIoError(kNameTaken, kept);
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
    state.readWithLineFeeds = false;
    const std::filesystem::path playerFile = folder.playerFile();
    bool whole = false;
    try {
        readWith(files, playerFile, [&](InputFile &file) {
            LineEnd lineEnd = LineEnd::CarriageReturn;
            whole = readPlayerFile(file, data, &lineEnd);
            state.readWithLineFeeds = lineEnd == LineEnd::LineFeed;
        });
    } catch (const InOutError &e) {
        if (e.code() != InOutError::kInvalidNumber)
            throw;
        throw InOutError(e.code(), files::utf8Text(playerFile) + ", " + e.detail());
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
    replacePlayerFile(folder, writePlayerFile(data), true, state, files);
    try {
        withCodes([&] { writeFileSafely(files, folder.resultsFile(), resultsFileBytes()); });
    } catch (const InOutError &e) {
        throw SaveError(e, folder.resultsFile(), true);
    }
}

void replacePlayerFile(const folders::ProgramFolder &folder, std::string_view bytes, bool bytesReadWhole,
                       PlayerFileState &state, FileAccess &files)
{
    state.keptCopy.clear();
    try {
        if (!state.readWhole)
            state.keptCopy = withCodes([&] { return keepUnreadFile(files, folder.playerFile()); });
        withCodes([&] { writeFileSafely(files, folder.playerFile(), bytes); });
    } catch (const InOutError &e) {
        throw SaveError(e, folder.playerFile(), false);
    }
    state.readWhole = bytesReadWhole;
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
