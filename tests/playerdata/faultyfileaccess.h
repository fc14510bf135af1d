// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "files/fileaccess.h"

// System errors as this system spells them, for injected faults.
#ifdef _WIN32
inline constexpr int kSystemAccessDenied = 5;  // ERROR_ACCESS_DENIED
inline constexpr int kSystemDiskFull = 112;  // ERROR_DISK_FULL
#else
inline constexpr int kSystemAccessDenied = EACCES;
inline constexpr int kSystemDiskFull = ENOSPC;
#endif

// The real files, except that chosen steps fail with a chosen system error,
// as they would if the disk filled up or the folder turned read-only. It also
// records which files were read, and how far.
class FaultyFileAccess final : public files::FileAccess {
public:
    // Faults hit only writes whose target is this file; empty: every target.
    std::filesystem::path faultyTarget;
    std::optional<int> createError;  // the temporary file cannot be made
    std::optional<std::size_t> writeLimit;  // bytes written before writing fails...
    int writeError = kSystemDiskFull;  // ...with this error
    std::optional<int> commitError;  // putting it on the disk fails
    std::optional<int> replaceError;  // putting it in the target's place fails
    std::optional<int> placeError;  // giving it a free name (a kept copy's) fails

    std::vector<std::filesystem::path> reads;  // every file asked for, in order
    std::map<std::filesystem::path, std::uintmax_t> bytesRead;  // bytes handed out, per file
    std::size_t largestWrite = 0;  // the most bytes any one write was given, to any file

    std::unique_ptr<files::InputFile> openForReading(const std::filesystem::path &file) override;
    std::unique_ptr<files::OutputFile> createTemporary(const std::filesystem::path &target) override;
    void replaceFile(const std::filesystem::path &source, const std::filesystem::path &target) override;
    bool placeAtFreeName(const std::filesystem::path &source, const std::filesystem::path &target) override;
    void removeFile(const std::filesystem::path &file) noexcept override;

private:
    bool hits(const std::filesystem::path &target) const;
};
