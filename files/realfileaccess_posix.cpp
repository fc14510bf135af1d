// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The files' writing side on Linux, macOS and the other POSIX systems: the
// saves under the folder lock, the temporaries, the moves into place.

#include "files/realfileaccess.h"

#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fileerror.h"
#include "files/folderlock.h"
#include "files/newfile.h"
#include "files/uniquefd.h"

namespace files {

using namespace realfs;

namespace {

// The new name is on the disk only once the folder is; a file system that
// cannot sync a folder has nothing more to do here.
void syncFolderOf(const std::filesystem::path &file)
{
    UniqueFd dir = openFd(folderOf(file), O_RDONLY | O_DIRECTORY);
    if (dir.valid())
        syncToDisk(dir.get());
}

constexpr mode_t kPermissionBits = 0777;

// The folder of target, locked so that a save never removes another running
// save's temporary file. Every save holds the folder shared from before it
// makes its temporary until after it is in place; leftovers are removed only
// under an exclusive lock, which no running save then holds. A folder that
// cannot be opened or locked gets no cleanup, and the save goes on.
FolderLock lockFolderAndRemoveLeftovers(const std::filesystem::path &target)
{
    removeSaveLeftovers(target);
    // Taken after the exclusive lock is given up, which may let another save
    // clean up first; this save has no temporary yet, so that is harmless.
    return FolderLock::shared(folderOf(target));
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
    PosixOutputFile(NewFile file, std::filesystem::path path, FolderLock folderLock)
        : m_folderLock(std::move(folderLock))
        , m_file(std::move(file))
        , m_path(std::move(path))
    {
    }

    const std::filesystem::path &path() const override { return m_path; }

    void write(std::string_view bytes) override
    {
        if (!m_file.write(bytes))
            throw FileError("write", m_path, m_file.error());
    }

    void commit() override
    {
        if (!m_file.commit())
            throw FileError("write", m_path, m_file.error());
    }

private:
    FolderLock m_folderLock;  // released last, once the file is in place or given up
    NewFile m_file;
    std::filesystem::path m_path;
};
}  // namespace

std::vector<std::filesystem::path> removeSaveLeftovers(const std::filesystem::path &target) noexcept
{
    // Granted only while no save holds the folder; released as this returns.
    const FolderLock noSave = FolderLock::exclusiveIfFree(folderOf(target));
    if (!noSave.held())
        return {};
    return removeLeftovers(target);
}

// Never removes a folder; a link goes, not what it points to.
bool realfs::removePlainFile(const std::filesystem::path &file) noexcept { return ::unlink(file.c_str()) == 0; }

std::unique_ptr<OutputFile> RealFileAccess::createTemporary(const std::filesystem::path &target)
{
    FolderLock folderLock = lockFolderAndRemoveLeftovers(target);
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path name = temporaryNameFor(target);
        NewFile file(name);
        if (file.isOpen()) {
            takeOverAccess(file.descriptor(), target);
            return std::make_unique<PosixOutputFile>(std::move(file), std::move(name), std::move(folderLock));
        }
        if (file.error() != EEXIST || attempt + 1 == kNameAttempts)
            throw FileError("create", name, file.error());
    }
}

void RealFileAccess::replaceFile(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // A rename would pass over a read-only target; writing over it would not.
    {
        const UniqueFd existing = openFd(target, O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (!existing.valid() && errno != ENOENT)
            throw FileError("replace", target, errno);
    }
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw FileError("replace", target, errno);
    syncFolderOf(target);
}

bool RealFileAccess::placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target)
{
#if defined(__EMSCRIPTEN__)
    // Emscripten's file systems keep no hard links (link fails with EMLINK)
    // and their rename always replaces. The browser's file system has the
    // one program on it, on one thread: nothing can come between the look
    // and the rename.
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0)
        return false;
    if (errno != ENOENT)
        throw FileError("rename to", target, errno);
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw FileError("rename to", target, errno);
#else
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        syncFolderOf(target);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // A file system that cannot refuse to replace in a rename can still link.
    if (errno != EINVAL && errno != ENOSYS)
        throw FileError("rename to", target, errno);
#endif
    // A link never replaces what it finds; once it stands, source goes.
    if (::link(source.c_str(), target.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throw FileError("rename to", target, errno);
    }
    removePlainFile(source);
#endif
    syncFolderOf(target);
    return true;
}

}  // namespace files
