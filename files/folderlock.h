// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <utility>

#include "files/uniquefd.h"

namespace files {

// An advisory lock on a folder, held by every copy of the program that makes
// something in it which must not be taken for a leftover meanwhile (shared: a
// save's temporary file, a seeding's folder), and by the one that removes
// leftovers there (exclusive): a leftover is removed only while nobody makes
// one. Released as it goes. On systems
// without such locks (Windows) none is ever held: a shared one is a no-op and
// an exclusive one is never granted, so nothing there is taken for a
// leftover on its account.
class FolderLock {
public:
    // Shared with every other maker in folder. Waits a little for a remover
    // to finish; a folder that cannot be opened or locked (a stranger's lock
    // on it) gives none, and the work goes on without it.
    static FolderLock shared(const std::filesystem::path &folder);
    // Exclusive, now or not at all: held() says which.
    static FolderLock exclusiveIfFree(const std::filesystem::path &folder);

    FolderLock() = default;

    bool held() const { return m_folder.valid(); }

private:
    explicit FolderLock(UniqueFd folder)
        : m_folder(std::move(folder))
    {
    }

    UniqueFd m_folder;  // open and locked; closing it releases the lock
};

}  // namespace files
