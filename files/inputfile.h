// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <utility>

namespace files {

// A file open for reading, handed out piece by piece, so that a reader holds
// only the values it takes and never the parts of the file it does not need.
// Failures throw FileError.
class InputFile {
public:
    virtual ~InputFile() = default;  // closes the file

    InputFile() = default;
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // The next bytes of the file, valid until the next call; empty only at
    // the end of the file.
    virtual std::string_view read() = 0;
};

// Bytes already in memory, read as a file in one piece.
class BytesInput final : public InputFile {
public:
    explicit BytesInput(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    std::string_view read() override { return std::exchange(m_bytes, {}); }

private:
    std::string_view m_bytes;
};

}  // namespace files
