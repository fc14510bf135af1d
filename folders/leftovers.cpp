// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "folders/leftovers.h"

#include <cstdint>
#include <system_error>
#include <utility>

#include "files/folderlock.h"
#include "files/realfileaccess.h"
#include "files/safewrite.h"
#include "folders/seeding.h"

namespace folders {

namespace {

// The file that saves to file replace, beside which their temporaries lie.
std::filesystem::path savedFile(const std::filesystem::path &file)
{
    try {
        return files::followLinks(file);
    } catch (...) {
        // Links in a loop: no save gets past them, so none left anything.
        return file;
    }
}

void removeSeedingLeftovers(const std::filesystem::path &userData, std::vector<std::filesystem::path> &removed)
{
    const std::filesystem::path home = userData.parent_path();
    // Granted only while no copy of the program is seeding there.
    const files::FolderLock noSeeding = files::FolderLock::exclusiveIfFree(home);
    if (!noSeeding.held())
        return;
    std::error_code error;
    for (std::filesystem::directory_iterator it(home, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        // A link of that name is no folder that seeding made.
        if (!isSeedingFolderOf(it->path().filename(), userData)
            || std::filesystem::symlink_status(it->path(), statusError).type() != std::filesystem::file_type::directory)
            continue;
        std::error_code removeError;
        if (std::filesystem::remove_all(it->path(), removeError) != static_cast<std::uintmax_t>(-1) && !removeError)
            removed.push_back(it->path());
    }
}

}  // namespace

std::vector<std::filesystem::path> removeLeftovers(const ProgramFolder &folder,
                                                   const std::filesystem::path &userData)
{
    std::vector<std::filesystem::path> removed;
    for (const std::filesystem::path &file : {folder.playerFile(), folder.resultsFile()})
        for (std::filesystem::path &gone : files::removeSaveLeftovers(savedFile(file)))
            removed.push_back(std::move(gone));
    if (!userData.empty())
        removeSeedingLeftovers(userData, removed);
    return removed;
}

}  // namespace folders
