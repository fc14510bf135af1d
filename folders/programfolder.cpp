// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "programfolder.h"

#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace folders {

namespace {

std::string randomSuffix()
{
    std::random_device entropy;
    return std::to_string(entropy()) + std::to_string(entropy());
}

bool isWritableFolder(const std::filesystem::path &folder)
{
#ifndef _WIN32
    // Also false on a read-only mount (EROFS), where root's permissions do
    // not help either.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#else
    // Windows marks no folder as read-only: only a real write tells.
    const std::filesystem::path probe = folder / (".mokemoke-probe-" + randomSuffix());
    const bool written = static_cast<bool>(std::ofstream(probe, std::ios::binary));
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return written;
#endif
}

} // namespace

ProgramFolder::ProgramFolder(std::filesystem::path program, std::filesystem::path data,
                             std::filesystem::path results)
    : m_program(std::move(program)), m_data(std::move(data)), m_results(std::move(results))
{
}

ProgramFolder ProgramFolder::portable(std::filesystem::path programDir)
{
    std::filesystem::path data = programDir / "dat";
    std::filesystem::path results = programDir;
    return ProgramFolder(std::move(programDir), std::move(data), std::move(results));
}

ProgramFolder ProgramFolder::withUserData(std::filesystem::path programDir, std::filesystem::path userDataDir)
{
    std::filesystem::path results = userDataDir;
    return ProgramFolder(std::move(programDir), std::move(userDataDir), std::move(results));
}

ProgramFolder ProgramFolder::choose(std::filesystem::path programDir, std::filesystem::path userDataDir)
{
    if (isWritableFolder(programDir))
        return portable(std::move(programDir));
    return withUserData(std::move(programDir), std::move(userDataDir));
}

std::filesystem::path ProgramFolder::resultsFile() const
{
    // "成績.txt", spelt so that no compiler's idea of the source encoding matters.
    return m_results / std::filesystem::path(u8"\u6210\u7e3e.txt");
}

void seedUserData(const ProgramFolder &folder)
{
    const ProgramFolder bundled = ProgramFolder::portable(folder.program());
    if (folder.data() == bundled.data() || std::filesystem::exists(folder.data()))
        return;
    // Filled beside its final place and renamed into it: a start that is cut
    // short leaves no half-seeded folder that the next start would take for
    // the user's own.
    const std::filesystem::path target = folder.data();
    const std::filesystem::path filling = target.parent_path() / (target.filename().string() + ".new-" + randomSuffix());
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::create_directory(filling);
    try {
        const std::pair<std::filesystem::path, std::filesystem::path> files[] = {
            {bundled.playerFile(), folder.playerFile()}, {bundled.nameFile(), folder.nameFile()}};
        for (const auto &[from, to] : files) {
            if (!std::filesystem::is_regular_file(from))
                continue;
            const std::filesystem::path copy = filling / to.filename();
            std::filesystem::copy_file(from, copy);
            // The bundled files may be read-only; the user's copies are theirs
            // to rewrite.
            std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
        std::error_code raced;
        std::filesystem::rename(filling, target, raced);
        // Another start of the program seeded it first: theirs stands.
        if (raced && !std::filesystem::exists(target))
            throw std::filesystem::filesystem_error("cannot seed the player's data folder", filling, target, raced);
        if (raced)
            std::filesystem::remove_all(filling);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(filling, ignored);
        throw;
    }
}

} // namespace folders
