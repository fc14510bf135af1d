// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <vector>

#include "playerdata/fileaccess.h"

namespace playerdata {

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

}  // namespace playerdata
