// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "realfilesystem.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "plainfile.h"
#include "uniquename.h"
#include "systemerror.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace playerdata {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;  // few calls for any real data file
constexpr int kNameAttempts = 100;              // a clash of random names is already unlikely

// Temporary names: the target's name, this marker, 16 lower-case hexadecimal
// digits and kTemporaryEnd, "my.dat.mokemoke-save-3f9c02a1b7d4e650.tmp". The
// next save removes leftovers by this pattern alone, so it is one that no
// user and no other program picks.
constexpr std::string_view kTemporaryMarker = ".mokemoke-save-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;  // as folders::uniqueSibling gives

std::filesystem::path temporaryPrefixFor(const std::filesystem::path &target)
{
    std::filesystem::path prefix = target.filename();
    prefix += kTemporaryMarker;
    return prefix;
}

// A name beside target that no other writer picks.
std::filesystem::path temporaryNameFor(const std::filesystem::path &target)
{
    return folders::uniqueSibling(target, kTemporaryMarker, kTemporaryEnd);
}

// Whether name (a bare file name) is one that temporaryNameFor gives for target.
bool isTemporaryNameFor(const std::filesystem::path &name, const std::filesystem::path &target)
{
    using Native = std::filesystem::path::string_type;
    const Native &text = name.native();
    const Native prefix = temporaryPrefixFor(target).native();
    const Native end = std::filesystem::path(kTemporaryEnd).native();
    if (text.size() != prefix.size() + kTemporaryDigits + end.size() || !text.starts_with(prefix)
        || !text.ends_with(end))
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       text.end() - static_cast<std::ptrdiff_t>(end.size()), [](auto c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       });
}

std::filesystem::path folderOf(const std::filesystem::path &file)
{
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool removePlainFile(const std::filesystem::path &file) noexcept;

// Removes what saves to target left in its folder when they were cut short
// (a killed process, a power loss): plain files of the temporary-name pattern
// for target, never a folder, a link or a file of any other name. The caller
// makes sure that no running save still writes one of them.
void removeLeftovers(const std::filesystem::path &target) noexcept
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (!isTemporaryNameFor(it->path().filename(), target))
            continue;
        std::error_code statusError;
        if (std::filesystem::symlink_status(it->path(), statusError).type() == std::filesystem::file_type::regular)
            removePlainFile(it->path());
    }
}

#ifdef _WIN32

class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { close(); }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes now and tells whether that worked.
    bool close()
    {
        if (!valid())
            return true;
        const bool ok = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

int lastError() { return static_cast<int>(GetLastError()); }

// Never removes a folder; a temporary that a running save holds open (without
// sharing it for deletion) is refused.
bool removePlainFile(const std::filesystem::path &file) noexcept { return DeleteFileW(file.c_str()) != 0; }

class WindowsInputFile final : public InputFile {
public:
    WindowsInputFile(HANDLE handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}

    std::string_view read() override
    {
        DWORD got = 0;
        if (!ReadFile(handle_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr))
            throw systemIoError(lastError(), path_);
        return {buffer_.data(), got};
    }

private:
    UniqueHandle handle_;
    std::filesystem::path path_;
    std::array<char, kReadChunk> buffer_;
};

class WindowsOutputFile final : public OutputFile {
public:
    WindowsOutputFile(HANDLE handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}

    const std::filesystem::path &path() const override { return path_; }

    void write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kReadChunk));
            DWORD written = 0;
            if (!WriteFile(handle_.get(), bytes.data(), chunk, &written, nullptr))
                throw systemIoError(lastError(), path_);
            bytes.remove_prefix(written);
        }
    }

    void commit() override
    {
        if (!FlushFileBuffers(handle_.get()))
            throw systemIoError(lastError(), path_);
        if (!handle_.close())
            throw systemIoError(lastError(), path_);
    }

private:
    UniqueHandle handle_;
    std::filesystem::path path_;
};

#else

class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { close(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and tells whether that worked (errno says why not).
    bool close()
    {
        if (!valid())
            return true;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

int openFile(const std::filesystem::path &file, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(file.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Puts a file's data on the disk itself; macOS's fsync stops at the drive's cache.
bool syncToDisk(int fd)
{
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

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(UniqueFd fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}

    std::string_view read() override
    {
        for (;;) {
            const ssize_t got = ::read(fd_.get(), buffer_.data(), buffer_.size());
            if (got >= 0)
                return {buffer_.data(), static_cast<std::size_t>(got)};
            if (errno != EINTR)
                throw systemIoError(errno, path_);
        }
    }

private:
    UniqueFd fd_;
    std::filesystem::path path_;
    std::array<char, kReadChunk> buffer_;
};

// Never removes a folder; a link goes, not what it points to.
bool removePlainFile(const std::filesystem::path &file) noexcept { return ::unlink(file.c_str()) == 0; }

// New files get the usual permissions, as the user's umask shapes them.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 0777;

// Another save's cleanup takes a few milliseconds.
constexpr int kSharedLockAttempts = 100;
constexpr std::chrono::milliseconds kSharedLockWait{10};

bool lockFolder(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// The folder of target, locked so that a save never removes another running
// save's temporary file. Every save holds the folder shared from before it
// makes its temporary until after it is in place; leftovers are removed only
// under an exclusive lock, which no running save then holds. A folder that
// cannot be opened or locked gets no cleanup, and the save goes on.
UniqueFd lockFolderAndRemoveLeftovers(const std::filesystem::path &target)
{
    UniqueFd folder(openFile(folderOf(target), O_RDONLY | O_DIRECTORY));
    if (!folder.valid())
        return folder;
    if (lockFolder(folder.get(), LOCK_EX | LOCK_NB))
        removeLeftovers(target);
    // Turning the lock shared may let another save clean up first; this save
    // has no temporary yet, so that is harmless. Waiting is bounded, so that
    // a stranger's lock on the folder cannot hang the save.
    for (int attempt = 0; attempt < kSharedLockAttempts; ++attempt) {
        if (lockFolder(folder.get(), LOCK_SH | LOCK_NB) || errno != EWOULDBLOCK)
            break;
        std::this_thread::sleep_for(kSharedLockWait);
    }
    return folder;
}

// The temporary gets the mode and, where this process may, the group of the
// file it will replace, so that a private my.dat stays private. Neither is
// needed for the data itself: a failure leaves the usual mode and group.
void takeOverAccess(int fd, const std::filesystem::path &target)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    // The group first: a change of group may clear bits that fchmod then sets.
    [[maybe_unused]] const int groupResult = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    [[maybe_unused]] const int modeResult = ::fchmod(fd, old.st_mode & kPermissionBits);
}

class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(int fd, std::filesystem::path path, UniqueFd folderLock)
        : folderLock_(std::move(folderLock)), fd_(fd), path_(std::move(path))
    {
    }

    const std::filesystem::path &path() const override { return path_; }

    void write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw systemIoError(errno, path_);
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    void commit() override
    {
        if (!syncToDisk(fd_.get()))
            throw systemIoError(errno, path_);
        if (!fd_.close())
            throw systemIoError(errno, path_);
    }

private:
    UniqueFd folderLock_;  // released last, once the file is in place or given up
    UniqueFd fd_;
    std::filesystem::path path_;
};

#endif

} // namespace

FileSystem &FileSystem::real()
{
    static RealFileSystem system;
    return system;
}

#ifdef _WIN32

std::unique_ptr<InputFile> RealFileSystem::openForReading(const std::filesystem::path &file)
{
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw systemIoError(lastError(), file);
    auto input = std::make_unique<WindowsInputFile>(handle, file);
    // Devices and pipes never end; only a file on a disk is data.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        throw systemIoError(ERROR_ACCESS_DENIED, file);
    return input;
}

std::unique_ptr<OutputFile> RealFileSystem::createTemporary(const std::filesystem::path &target)
{
    // FIXME: a save that has closed its temporary but not yet moved it is not
    // protected here, as the folder lock protects it on POSIX; another copy's
    // cleanup in that moment makes the save fail (the old file stays whole).
    removeLeftovers(target);
    // The new file's attributes and rights come from the folder, as before.
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path name = temporaryNameFor(target);
        const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return std::make_unique<WindowsOutputFile>(handle, std::move(name));
        const int error = lastError();
        if (error != ERROR_FILE_EXISTS || attempt + 1 == kNameAttempts)
            throw systemIoError(error, name);
    }
}

void RealFileSystem::replaceFile(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // Moving onto a read-only file fails with access denied by itself.
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw systemIoError(lastError(), target);
}

#else

std::unique_ptr<InputFile> RealFileSystem::openForReading(const std::filesystem::path &file)
{
    folders::PlainFile plain(file);
    if (!plain.isOpen())
        throw systemIoError(plain.error(), file);
    return std::make_unique<PosixInputFile>(UniqueFd(plain.release()), file);
}

std::unique_ptr<OutputFile> RealFileSystem::createTemporary(const std::filesystem::path &target)
{
    UniqueFd folderLock = lockFolderAndRemoveLeftovers(target);
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path name = temporaryNameFor(target);
        const int fd = openFile(name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, kNewFileMode);
        if (fd >= 0) {
            takeOverAccess(fd, target);
            return std::make_unique<PosixOutputFile>(fd, std::move(name), std::move(folderLock));
        }
        if (errno != EEXIST || attempt + 1 == kNameAttempts)
            throw systemIoError(errno, name);
    }
}

void RealFileSystem::replaceFile(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // A rename would pass over a read-only target; writing over it would not.
    {
        UniqueFd existing(openFile(target, O_WRONLY | O_NONBLOCK | O_NOCTTY));
        if (!existing.valid() && errno != ENOENT)
            throw systemIoError(errno, target);
    }
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw systemIoError(errno, target);
    // The new name is on the disk only once the folder is; a file system that
    // cannot sync a folder has nothing more to do here.
    UniqueFd dir(openFile(folderOf(target), O_RDONLY | O_DIRECTORY));
    if (dir.valid())
        syncToDisk(dir.get());
}

#endif

void RealFileSystem::removeFile(const std::filesystem::path &file) noexcept
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace playerdata
