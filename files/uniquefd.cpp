// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/uniquefd.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace files {

bool UniqueFd::close() noexcept
{
    if (!valid())
        return true;
    // Cleared before the system call, so the destructor or a second close() finds -1 and does
    // nothing, even when this close fails.
    const int fd = std::exchange(m_fd, -1);
#ifdef _WIN32
    return ::_close(fd) == 0;
#else
    return ::close(fd) == 0;
#endif
}

#ifndef _WIN32
UniqueFd openFd(const std::filesystem::path &path, int flags, unsigned mode)
{
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    // A failed open passes -1 on, which valid() reports as false.
    return UniqueFd(fd);
}
#endif

}  // namespace files
