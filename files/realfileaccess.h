// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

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

}  // namespace files
