// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <utility>

namespace files {

// A file descriptor of the C library (POSIX's, or the Windows C runtime's),
// closed when its owner goes. The one owner of a descriptor in the program:
// the plain files read, the new files written and, on POSIX, the folders
// locked and synced all hold theirs in one.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd)
        : m_fd(fd)
    {
    }
    ~UniqueFd() { close(); }
    UniqueFd(UniqueFd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // The descriptor, now the caller's to close.
    int release() { return std::exchange(m_fd, -1); }
    // Closes now and tells whether that worked (errno says why not). Never
    // retried after EINTR: the descriptor is gone either way on Linux, and
    // another thread may already have been given its number.
    bool close() noexcept;

private:
    int m_fd = -1;
};

#ifndef _WIN32
// open(2) of path, retried while a signal cuts it short, never inherited by
// a program started later (O_CLOEXEC). Not valid on failure, errno says why.
UniqueFd openFd(const std::filesystem::path &path, int flags, unsigned mode = 0);
#endif

}  // namespace files
