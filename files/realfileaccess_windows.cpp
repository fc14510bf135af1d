// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The files' writing side on Windows: the temporaries and the moves into
// place, through the Win32 API's handles.

#include "files/realfileaccess.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "files/fileerror.h"
#include "files/windowsapi.h"

namespace files {

using namespace realfs;

namespace {

class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~UniqueHandle() { close(); }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    // Closes now and tells whether that worked.
    bool close()
    {
        if (!valid())
            return true;
        const bool ok = CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_handle;
};

int lastError() { return static_cast<int>(GetLastError()); }

constexpr std::size_t kWriteChunk = 64 * 1024;  // few calls for any real data file

class WindowsOutputFile final : public OutputFile {
public:
    WindowsOutputFile(HANDLE handle, std::filesystem::path path)
        : m_handle(handle)
        , m_path(std::move(path))
    {
    }

    const std::filesystem::path &path() const override { return m_path; }

    void write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kWriteChunk));
            DWORD written = 0;
            if (!WriteFile(m_handle.get(), bytes.data(), chunk, &written, nullptr))
                throw FileError("write", m_path, lastError());
            bytes.remove_prefix(written);
        }
    }

    void commit() override
    {
        if (!FlushFileBuffers(m_handle.get()))
            throw FileError("write", m_path, lastError());
        if (!m_handle.close())
            throw FileError("write", m_path, lastError());
    }

private:
    UniqueHandle m_handle;
    std::filesystem::path m_path;
};
}  // namespace

// Never removes a folder; a temporary that a running save holds open (without
// sharing it for deletion) is refused.
bool realfs::removePlainFile(const std::filesystem::path &file) noexcept { return DeleteFileW(file.c_str()) != 0; }

std::vector<std::filesystem::path> removeSaveLeftovers(const std::filesystem::path &target) noexcept
{
    // As a save's own cleanup: a temporary being written is refused, not
    // removed (see the FIXME in createTemporary for one about to be moved).
    return removeLeftovers(target);
}

std::unique_ptr<OutputFile> RealFileAccess::createTemporary(const std::filesystem::path &target)
{
    // FIXME: a save that has closed its temporary but not yet moved it is not
    // protected here, as the folder lock protects it on POSIX; another copy's
    // cleanup in that moment makes the save fail (the old file stays whole).
    removeLeftovers(target);
    // The new file's attributes and rights come from the folder, as before.
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path name = temporaryNameFor(target);
        const HANDLE handle
            = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return std::make_unique<WindowsOutputFile>(handle, std::move(name));
        const int error = lastError();
        if (error != ERROR_FILE_EXISTS || attempt + 1 == kNameAttempts)
            throw FileError("create", name, error);
    }
}

void RealFileAccess::replaceFile(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // Moving onto a read-only file fails with access denied by itself.
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw FileError("replace", target, lastError());
}

bool RealFileAccess::placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target)
{
    // Without MOVEFILE_REPLACE_EXISTING a taken name is refused.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const int error = lastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    throw FileError("rename to", target, error);
}

}  // namespace files
