// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

#include "files/uniquefd.h"

namespace files {

// A file the program makes and fills: created under a name that must be free
// (a name that is taken is refused, so nothing of anyone's is written over),
// written in full, and on the disk itself before it counts as written. The
// player data's saves and the seeding of a user's data folder both write
// through it, so that a full disk is reported the same way by both.
class NewFile {
public:
    // Creates the file; isOpen() tells whether that worked, error() why not
    // (EEXIST for a name that is taken). New files get the usual
    // permissions, as the user's umask shapes them.
    explicit NewFile(const std::filesystem::path &path);
    // A file still open is closed as it stands when it goes: the caller
    // removes what it gives up.

    bool isOpen() const { return m_fd.valid(); }
    // The system's error number (errno) of the last step that failed.
    int error() const { return m_error; }
    // The C library's file descriptor, still this object's.
    int descriptor() const { return m_fd.get(); }

    // Writes every byte, however many calls the system needs. False on an
    // error (error() says which).
    bool write(std::string_view bytes);
    // Puts the data on the disk itself and closes the file, which is closed
    // either way. False when either step failed (error() says which): a full
    // disk may show only here, when the data goes to it.
    bool commit();

private:
    UniqueFd m_fd;
    int m_error = 0;
};

// Puts what was written through the descriptor fd (a file's or, on POSIX, a
// folder's) on the disk itself. False on an error (errno says which).
bool syncToDisk(int fd);

}  // namespace files
