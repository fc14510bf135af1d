// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/plainfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <fcntl.h>

#include "files/windowsapi.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace folders {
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
void closeFd(int fd) { ::_close(fd); }
// The C library keeps the system's code of its last failure beside errno.
int lastSystemError() { return int(_doserrno); }
std::ptrdiff_t readFd(int fd, void *into, std::size_t bytes)
{
    return ::_read(fd, into, unsigned(std::min<std::size_t>(bytes, 1u << 30)));
}
#else
int openForReading(const std::filesystem::path &path)
{
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}
// A folder opens for reading here; its kind is asked of what was opened.
bool refusedAsFolder(const std::filesystem::path &, int) { return false; }
struct Status {
    struct stat st;
};
bool statusOf(int fd, Status &s) { return ::fstat(fd, &s.st) == 0; }
bool isPlain(const Status &s) { return S_ISREG(s.st.st_mode); }
bool isFolder(const Status &s) { return S_ISDIR(s.st.st_mode); }
void closeFd(int fd) { ::close(fd); }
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
    const int fd = openForReading(path);
    if (fd < 0) {
        m_error = errno;
        m_systemError = lastSystemError();
        if (refusedAsFolder(path, m_error))
            refuseNotPlain(EISDIR);
        return;
    }
    Status status{};
    if (!statusOf(fd, status)) {
        m_error = errno;
        m_systemError = lastSystemError();
        closeFd(fd);
        return;
    }
    if (!isPlain(status)) {
        refuseNotPlain(isFolder(status) ? EISDIR : EACCES);
        closeFd(fd);
        return;
    }
    m_fd = fd;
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

PlainFile::~PlainFile() { close(); }

PlainFile::PlainFile(PlainFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
    , m_systemError(other.m_systemError)
    , m_notPlain(other.m_notPlain)
    , m_size(other.m_size)
{
}

PlainFile &PlainFile::operator=(PlainFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_systemError = other.m_systemError;
        m_notPlain = other.m_notPlain;
        m_size = other.m_size;
    }
    return *this;
}

std::string PlainFile::why() const
{
    if (m_notPlain)
        return "it is not a plain file";
    return std::strerror(m_error);
}

std::ptrdiff_t PlainFile::read(void *into, std::size_t bytes)
{
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    return readFd(m_fd, into, bytes);
}

bool PlainFile::readAll(std::string &into, std::size_t most)
{
    into.reserve(into.size() + std::size_t(std::min<std::uint64_t>(m_size, most) + 1));
    char chunk[16384];
    for (std::size_t got = 0; got <= most;) {
        const std::ptrdiff_t n = read(chunk, std::min(sizeof chunk, most - got + 1));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        into.append(chunk, std::size_t(n));
        got += std::size_t(n);
    }
    return true;
}

int PlainFile::release() { return std::exchange(m_fd, -1); }

void PlainFile::close() noexcept
{
    if (m_fd >= 0)
        closeFd(std::exchange(m_fd, -1));
}

}  // namespace folders
