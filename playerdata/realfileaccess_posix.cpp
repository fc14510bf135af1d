// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The player data's files on Linux, macOS and the other POSIX systems.

#include "playerdata/realfileaccess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "folders/folderlock.h"
#include "folders/newfile.h"
#include "folders/plainfile.h"
#include "playerdata/realfileaccess_shared.h"
#include "playerdata/systemerror.h"

namespace playerdata {

using namespace realfs;

namespace {

class UniqueFd {
public:
    explicit UniqueFd(int fd)
        : m_fd(fd)
    {
    }
    ~UniqueFd() { close(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and tells whether that worked (errno says why not).
    bool close()
    {
        if (!valid())
            return true;
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

int openFile(const std::filesystem::path &file, int flags)
{
    int fd;
    do
        fd = ::open(file.c_str(), flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The new name is on the disk only once the folder is; a file system that
// cannot sync a folder has nothing more to do here.
void syncFolderOf(const std::filesystem::path &file)
{
    UniqueFd dir(openFile(folderOf(file), O_RDONLY | O_DIRECTORY));
    if (dir.valid())
        folders::syncToDisk(dir.get());
}

class PosixInputFile final : public InputFile {
public:
    PosixInputFile(UniqueFd fd, std::filesystem::path path)
        : m_fd(std::move(fd))
        , m_path(std::move(path))
    {
    }

    std::string_view read() override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd.get(), m_buffer.data(), m_buffer.size());
            if (got >= 0)
                return {m_buffer.data(), static_cast<std::size_t>(got)};
            if (errno != EINTR)
                throw systemIoError(errno, m_path);
        }
    }

private:
    UniqueFd m_fd;
    std::filesystem::path m_path;
    std::array<char, kReadChunk> m_buffer;
};

constexpr mode_t kPermissionBits = 0777;

// The folder of target, locked so that a save never removes another running
// save's temporary file. Every save holds the folder shared from before it
// makes its temporary until after it is in place; leftovers are removed only
// under an exclusive lock, which no running save then holds. A folder that
// cannot be opened or locked gets no cleanup, and the save goes on.
folders::FolderLock lockFolderAndRemoveLeftovers(const std::filesystem::path &target)
{
    removeSaveLeftovers(target);
    // Taken after the exclusive lock is given up, which may let another save
    // clean up first; this save has no temporary yet, so that is harmless.
    return folders::FolderLock::shared(folderOf(target));
}

// The temporary gets the mode and, where this process may, the group of the
// file it will replace, so that a private my.dat stays private. Neither is
// needed for the data itself: a failure leaves the usual mode and group.
void takeOverAccess(int fd, const std::filesystem::path &target)
{
    struct stat old { };
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    // The group first: a change of group may clear bits that fchmod then sets.
    [[maybe_unused]] const int groupResult = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    [[maybe_unused]] const int modeResult = ::fchmod(fd, old.st_mode & kPermissionBits);
}

class PosixOutputFile final : public OutputFile {
public:
    PosixOutputFile(folders::NewFile file, std::filesystem::path path, folders::FolderLock folderLock)
        : m_folderLock(std::move(folderLock))
        , m_file(std::move(file))
        , m_path(std::move(path))
    {
    }

    const std::filesystem::path &path() const override { return m_path; }

    void write(std::string_view bytes) override
    {
        if (!m_file.write(bytes))
            throw systemIoError(m_file.error(), m_path);
    }

    void commit() override
    {
        if (!m_file.commit())
            throw systemIoError(m_file.error(), m_path);
    }

private:
    folders::FolderLock m_folderLock;  // released last, once the file is in place or given up
    folders::NewFile m_file;
    std::filesystem::path m_path;
};
}  // namespace

std::vector<std::filesystem::path> removeSaveLeftovers(const std::filesystem::path &target) noexcept
{
    // Granted only while no save holds the folder; released as this returns.
    const folders::FolderLock noSave = folders::FolderLock::exclusiveIfFree(folderOf(target));
    if (!noSave.held())
        return {};
    return removeLeftovers(target);
}

// Never removes a folder; a link goes, not what it points to.
bool realfs::removePlainFile(const std::filesystem::path &file) noexcept { return ::unlink(file.c_str()) == 0; }

std::unique_ptr<InputFile> RealFileAccess::openForReading(const std::filesystem::path &file)
{
    folders::PlainFile plain(file);
    if (!plain.isOpen())
        throw systemIoError(plain.error(), file);
    return std::make_unique<PosixInputFile>(UniqueFd(plain.release()), file);
}

std::unique_ptr<OutputFile> RealFileAccess::createTemporary(const std::filesystem::path &target)
{
    folders::FolderLock folderLock = lockFolderAndRemoveLeftovers(target);
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path name = temporaryNameFor(target);
        folders::NewFile file(name);
        if (file.isOpen()) {
            takeOverAccess(file.descriptor(), target);
            return std::make_unique<PosixOutputFile>(std::move(file), std::move(name), std::move(folderLock));
        }
        if (file.error() != EEXIST || attempt + 1 == kNameAttempts)
            throw systemIoError(file.error(), name);
    }
}

void RealFileAccess::replaceFile(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // A rename would pass over a read-only target; writing over it would not.
    {
        UniqueFd existing(openFile(target, O_WRONLY | O_NONBLOCK | O_NOCTTY));
        if (!existing.valid() && errno != ENOENT)
            throw systemIoError(errno, target);
    }
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw systemIoError(errno, target);
    syncFolderOf(target);
}

bool RealFileAccess::placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        syncFolderOf(target);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // A file system that cannot refuse to replace in a rename can still link.
    if (errno != EINVAL && errno != ENOSYS)
        throw systemIoError(errno, target);
#endif
    // A link never replaces what it finds; once it stands, source goes.
    if (::link(source.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throw systemIoError(errno, target);
    }
    removePlainFile(source);
    syncFolderOf(target);
    return true;
}

}  // namespace playerdata
