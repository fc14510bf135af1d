// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/uniquefd.h"

namespace files {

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

    bool isOpen() const { return m_fd.valid(); }
    // Why it is not open, or why the last read failed: the system's error
    // number; a folder gives EISDIR, any other file that is not plain EACCES.
    int error() const { return m_error; }
    // The same failure as the system itself numbers it: on Windows its own
    // error code (which errno only approximates), elsewhere errno.
    int systemError() const { return m_systemError; }
    // It exists, but is not a plain file.
    bool notPlain() const { return m_notPlain; }
    // Nothing is there: no file, or no folder it could be in.
    bool missing() const;
    // The reason in words: "it is not a plain file", or the system's.
    std::string why() const;

    // The size when it was opened.
    std::uint64_t size() const { return m_size; }
    // Up to `bytes` bytes; 0 at the end, -1 on an error (errno and error()
    // say which).
    std::ptrdiff_t read(void *into, std::size_t bytes);
    // Appends to `into` (a string or a vector of bytes) until it holds
    // `total` bytes or the file ends. False on a read error (errno and
    // error() say which).
    template <class Bytes>
    bool appendUpTo(Bytes &into, std::size_t total);
    // Appends the rest of the file to `into`, but no more than `most` + 1
    // bytes, so that a file longer than `most` shows as such however it grew
    // since it was opened. False on a read error (errno says which).
    bool readAll(std::string &into, std::size_t most);
    // The C library's file descriptor, still this object's.
    int descriptor() const { return m_fd.get(); }
    // The descriptor, now the caller's to close.
    int release() { return m_fd.release(); }

private:
    void refuseNotPlain(int error);

    UniqueFd m_fd;
    int m_error = 0;
    int m_systemError = 0;
    bool m_notPlain = false;
    std::uint64_t m_size = 0;
};

template <class Bytes>
bool PlainFile::appendUpTo(Bytes &into, std::size_t total)
{
    typename Bytes::value_type chunk[16384];
    while (into.size() < total) {
        const std::ptrdiff_t n = read(chunk, std::min(sizeof chunk, total - into.size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        into.insert(into.end(), chunk, chunk + n);
    }
    return true;
}

// A small file of the program's (a settings or a description file) read
// whole: nothing when no file is there (nor the folder it would be in). A file
// that is there but cannot be had throws FileError: one that is not a plain
// file, cannot be opened or read, was larger than `most` bytes when it was
// opened or grew past them while it was read.
std::optional<std::string> readSmallFile(const std::filesystem::path &file, std::size_t most);

}  // namespace files
