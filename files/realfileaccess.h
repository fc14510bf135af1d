// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <vector>

#include "files/fileaccess.h"

namespace files {

// The operating system's files: POSIX calls, or the Win32 API on Windows.
// Everything opened is closed again before an error leaves.
class RealFileAccess final : public FileAccess {
public:
    std::unique_ptr<InputFile> openForReading(const std::filesystem::path &file) override;
    std::unique_ptr<OutputFile> createTemporary(const std::filesystem::path &target) override;
    void replaceFile(const std::filesystem::path &source, const std::filesystem::path &target) override;
    bool placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target) override;
    void removeFile(const std::filesystem::path &file) noexcept override;
};

// Removes the temporary files that saves to target left beside it when they
// were cut short (a killed process, a power loss), as every save does before
// it writes: only those that no running save, of any copy of the program,
// holds. Returns the files removed.
std::vector<std::filesystem::path> removeSaveLeftovers(const std::filesystem::path &target) noexcept;

}  // namespace files

// What the two systems' file access share: the save's temporary names, and
// the removal of what a cut-off save left behind.
namespace files::realfs {

constexpr int kNameAttempts = 100;  // a clash of random names is already unlikely

// A name beside target that no other writer picks.
std::filesystem::path temporaryNameFor(const std::filesystem::path &target);
// The folder a file lies in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path &file);
// Removes what saves to target left in its folder when they were cut short
// (a killed process, a power loss): plain files of the temporary-name pattern
// for target, never a folder, a link or a file of any other name. The caller
// makes sure that no running save still writes one of them. Returns the
// files removed.
std::vector<std::filesystem::path> removeLeftovers(const std::filesystem::path &target) noexcept;
// Removes a plain file, never a folder; false if it could not (each system's own).
bool removePlainFile(const std::filesystem::path &file) noexcept;

}  // namespace files::realfs
