// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "folders/folderlock.h"

#include <utility>

#ifndef _WIN32
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#endif

namespace folders {

#ifndef _WIN32

namespace {

// A remover's cleanup takes a few milliseconds.
constexpr int kSharedLockAttempts = 100;
// 100 attempts with 10 ms after each refused one: shared() gives up after about one second.
constexpr std::chrono::milliseconds kSharedLockWait{10};

int openFolder(const std::filesystem::path &folder)
{
    int fd;
    do
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// On failure errno is still flock's own, which shared() reads to tell a busy folder from a real
// error.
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
    const int fd = openFolder(folder);
    if (fd < 0)
        return {};
    // Bounded, so that a stranger's lock on the folder cannot hang a start.
    for (int attempt = 0; attempt < kSharedLockAttempts; ++attempt) {
        if (lock(fd, LOCK_SH | LOCK_NB))
            return FolderLock(fd);
        // Only a lock held elsewhere can clear by waiting; on another error the loop ends at once.
        if (errno != EWOULDBLOCK)
            break;
        std::this_thread::sleep_for(kSharedLockWait);
    }
    ::close(fd);
    return {};
}

FolderLock FolderLock::exclusiveIfFree(const std::filesystem::path &folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return {};
    // One try, no waiting. An flock lock belongs to its open file, so a shared lock this same
    // process took through another open refuses it too.
    if (lock(fd, LOCK_EX | LOCK_NB))
        return FolderLock(fd);
    ::close(fd);
    return {};
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // which releases the lock
}

#else

FolderLock FolderLock::shared(const std::filesystem::path &) { return {}; }

FolderLock FolderLock::exclusiveIfFree(const std::filesystem::path &) { return {}; }

FolderLock::~FolderLock() = default;

#endif

// The source is left with -1, so only one destructor closes the descriptor and the lock lasts
// through the move.
FolderLock::FolderLock(FolderLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

FolderLock &FolderLock::operator=(FolderLock &&other) noexcept
{
    // Without this check a self-move would hand the descriptor to gone, read back -1 and lose the
    // lock.
    if (this != &other) {
        FolderLock gone(std::move(*this));  // released as it goes
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

}  // namespace folders
