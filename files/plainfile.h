// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace folders {

// A file of the program's opened for reading, if it is a plain file: pictures,
// sounds and data files all come through here.
//
// The open does not block, so that a pipe with no writer under the name
// returns at once, and the kind of file is asked of what was opened, never of
// a name that may have changed in between: a folder, a pipe or a device is
// refused (a device or a pipe may never end).
class PlainFile {
public:
    explicit PlainFile(const std::filesystem::path &path);
    ~PlainFile();
    PlainFile(PlainFile &&other) noexcept;
    PlainFile &operator=(PlainFile &&other) noexcept;
    PlainFile(const PlainFile &) = delete;
    PlainFile &operator=(const PlainFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Why it is not open: the system's error number; a folder gives EISDIR,
    // any other file that is not plain EACCES.
    int error() const { return m_error; }
    // The same failure as the system itself numbers it: on Windows its own
    // error code (which errno only approximates), elsewhere errno.
    int systemError() const { return m_systemError; }
    // It exists, but is not a plain file.
    bool notPlain() const { return m_notPlain; }
    // The reason in words: "it is not a plain file", or the system's.
    std::string why() const;

    // The size when it was opened.
    std::uint64_t size() const { return m_size; }
    // Up to `bytes` bytes; 0 at the end, -1 on an error (errno says which).
    std::ptrdiff_t read(void *into, std::size_t bytes);
    // Appends the rest of the file to `into`, but no more than `most` + 1
    // bytes, so that a file longer than `most` shows as such however it grew
    // since it was opened. False on a read error (errno says which).
    bool readAll(std::string &into, std::size_t most);
    // The C library's file descriptor, still this object's.
    int descriptor() const { return m_fd; }
    // The descriptor, now the caller's to close.
    int release();

private:
    void refuseNotPlain(int error);
    void close() noexcept;

    int m_fd = -1;
    int m_error = 0;
    int m_systemError = 0;
    bool m_notPlain = false;
    std::uint64_t m_size = 0;
};

}  // namespace folders
