// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/folderlock.h"

#include <utility>

#ifndef _WIN32
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#endif

namespace files {

#ifndef _WIN32

namespace {

// A remover's cleanup takes a few milliseconds.
constexpr int kSharedLockAttempts = 100;
constexpr std::chrono::milliseconds kSharedLockWait{10};

bool lock(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace

FolderLock FolderLock::shared(const std::filesystem::path &folder)
{
    UniqueFd fd = openFd(folder, O_RDONLY | O_DIRECTORY);
    if (!fd.valid())
        return {};
    // Bounded, so that a stranger's lock on the folder cannot hang a start.
    for (int attempt = 0; attempt < kSharedLockAttempts; ++attempt) {
        if (lock(fd.get(), LOCK_SH | LOCK_NB))
            return FolderLock(std::move(fd));
        if (errno != EWOULDBLOCK)
            break;
        std::this_thread::sleep_for(kSharedLockWait);
    }
    return {};
}

FolderLock FolderLock::exclusiveIfFree(const std::filesystem::path &folder)
{
    UniqueFd fd = openFd(folder, O_RDONLY | O_DIRECTORY);
    if (!fd.valid() || !lock(fd.get(), LOCK_EX | LOCK_NB))
        return {};
    return FolderLock(std::move(fd));
}

#else

FolderLock FolderLock::shared(const std::filesystem::path &) { return {}; }

FolderLock FolderLock::exclusiveIfFree(const std::filesystem::path &) { return {}; }

#endif

}  // namespace files
