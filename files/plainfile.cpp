// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/plainfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "files/fileerror.h"

#ifdef _WIN32
#include <io.h>
#include <fcntl.h>

#include "files/windowsapi.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace files {
namespace {

#ifdef _WIN32
int openForReading(const std::filesystem::path &path)
{
    // Windows opens no pipe without its writer's consent and has no
    // non-blocking open of files; the kind is still asked of the handle.
    return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
// Windows refuses to open a folder as a file at all, with the same EACCES as
// a file the reader may not read: the name is asked whether it is a folder,
// which only ever turns a refusal into the right one.
bool refusedAsFolder(const std::filesystem::path &path, int error)
{
    if (error != EACCES)
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
struct Status {
    struct _stat64 st;
};
bool statusOf(int fd, Status &s) { return ::_fstat64(fd, &s.st) == 0; }
bool isPlain(const Status &s) { return (s.st.st_mode & _S_IFMT) == _S_IFREG; }
bool isFolder(const Status &s) { return (s.st.st_mode & _S_IFMT) == _S_IFDIR; }
// The C library keeps the system's code of its last failure beside errno.
int lastSystemError() { return int(_doserrno); }
std::ptrdiff_t readFd(int fd, void *into, std::size_t bytes)
{
    return ::_read(fd, into, unsigned(std::min<std::size_t>(bytes, 1u << 30)));
}
#else
int openForReading(const std::filesystem::path &path)
{
    return openFd(path, O_RDONLY | O_NONBLOCK | O_NOCTTY).release();
}
// A folder opens for reading here; its kind is asked of what was opened.
bool refusedAsFolder(const std::filesystem::path &, int) { return false; }
struct Status {
    struct stat st;
};
bool statusOf(int fd, Status &s) { return ::fstat(fd, &s.st) == 0; }
bool isPlain(const Status &s) { return S_ISREG(s.st.st_mode); }
bool isFolder(const Status &s) { return S_ISDIR(s.st.st_mode); }
int lastSystemError() { return errno; }
std::ptrdiff_t readFd(int fd, void *into, std::size_t bytes)
{
    ssize_t n;
    do
        n = ::read(fd, into, bytes);
    while (n < 0 && errno == EINTR);
    return n;
}
#endif

}  // namespace

PlainFile::PlainFile(const std::filesystem::path &path)
{
    UniqueFd fd(openForReading(path));
    if (!fd.valid()) {
        m_error = errno;
        m_systemError = lastSystemError();
        if (refusedAsFolder(path, m_error))
            refuseNotPlain(EISDIR);
        return;
    }
    Status status{};
    if (!statusOf(fd.get(), status)) {
        m_error = errno;
        m_systemError = lastSystemError();
        return;
    }
    if (!isPlain(status)) {
        refuseNotPlain(isFolder(status) ? EISDIR : EACCES);
        return;
    }
    m_fd = std::move(fd);
    m_size = std::uint64_t(status.st.st_size);
}

void PlainFile::refuseNotPlain(int error)
{
    m_notPlain = true;
    m_error = error;
#ifdef _WIN32
    m_systemError = 5;  // ERROR_ACCESS_DENIED, as opening a folder gives
#else
    m_systemError = error;
#endif
}

bool PlainFile::missing() const { return !m_notPlain && (m_error == ENOENT || m_error == ENOTDIR); }

std::string PlainFile::why() const
{
    if (m_notPlain)
        return "it is not a plain file";
    return std::strerror(m_error);
}

std::ptrdiff_t PlainFile::read(void *into, std::size_t bytes)
{
    if (!m_fd.valid()) {
        errno = EBADF;
        return -1;
    }
    const std::ptrdiff_t n = readFd(m_fd.get(), into, bytes);
    if (n < 0) {
        m_error = errno;
        m_systemError = lastSystemError();
    }
    return n;
}

bool PlainFile::readAll(std::string &into, std::size_t most)
{
    into.reserve(into.size() + std::size_t(std::min<std::uint64_t>(m_size, most) + 1));
    return appendUpTo(into, into.size() + most + 1);
}

std::optional<std::string> readSmallFile(const std::filesystem::path &file, std::size_t most)
{
    PlainFile plain(file);
    if (plain.missing())
        return std::nullopt;
    if (!plain.isOpen())
        throw FileError(plain.notPlain() ? "read" : "open", file, plain.systemError(), plain.why());
    // The size it has now is known before a byte is read: a far larger file
    // is not one of ours, and reading it would only cost time.
    if (plain.size() > most)
        throw FileError::refused("read", file,
                                 "it is " + std::to_string(plain.size()) + " bytes, more than the "
                                     + std::to_string(most) + " it may be");
    std::string bytes;
    if (!plain.readAll(bytes, most))
        throw FileError("read", file, plain.systemError(), std::strerror(plain.error()));
    if (bytes.size() > most)
        throw FileError::refused("read", file,
                                 "it grew past " + std::to_string(most) + " bytes while it was read");
    return bytes;
}

}  // namespace files
