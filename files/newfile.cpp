// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/newfile.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace files {
namespace {

#ifdef _WIN32
int createFd(const std::filesystem::path &path)
{
    // The wide name: a folder named in Japanese is no text of the ANSI code page.
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
std::ptrdiff_t writeFd(int fd, const char *bytes, std::size_t size)
{
    // The C library counts in unsigned int: a larger write goes in pieces.
    return ::_write(fd, bytes, unsigned(std::min<std::size_t>(size, 1u << 30)));
}
bool syncFd(int fd) { return ::_commit(fd) == 0; }
#else
// New files get the usual permissions, as the user's umask shapes them.
constexpr mode_t kNewFileMode = 0666;

int createFd(const std::filesystem::path &path)
{
    return openFd(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, kNewFileMode).release();
}
std::ptrdiff_t writeFd(int fd, const char *bytes, std::size_t size)
{
    ssize_t written;
    do
        written = ::write(fd, bytes, size);
    while (written < 0 && errno == EINTR);
    return written;
}
bool syncFd(int fd)
{
    // macOS's fsync stops at the drive's cache; F_FULLFSYNC goes on to the disk.
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return true;
#endif
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}
#endif

}  // namespace

bool syncToDisk(int fd) { return syncFd(fd); }

NewFile::NewFile(const std::filesystem::path &path)
    : m_fd(createFd(path))
    , m_error(m_fd.valid() ? 0 : errno)
{
}

bool NewFile::write(std::string_view bytes)
{
    if (!isOpen()) {
        m_error = EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const std::ptrdiff_t written = writeFd(m_fd.get(), bytes.data(), bytes.size());
        if (written < 0) {
            m_error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool NewFile::commit()
{
    if (!isOpen()) {
        m_error = EBADF;
        return false;
    }
    UniqueFd fd = std::move(m_fd);
    if (!syncFd(fd.get())) {
        m_error = errno;
        return false;  // and closed as fd goes
    }
    if (!fd.close()) {
        m_error = errno;
        return false;
    }
    return true;
}

}  // namespace files
