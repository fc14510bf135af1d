// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

namespace files {

// A new file open for writing. Failures throw FileError.
class OutputFile {
public:
    virtual ~OutputFile() = default;  // closes the file if commit() did not

    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    virtual const std::filesystem::path &path() const = 0;

    // Appends all of bytes, or throws.
    virtual void write(std::string_view bytes) = 0;

    // Puts the written bytes on the disk itself (not just the system's cache)
    // and closes the file.
    virtual void commit() = 0;
};

}  // namespace files
