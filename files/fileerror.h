// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace files {

// A step on the disk that failed: what was tried, on which file, and why.
// what() reads "cannot <doing> <file>: <reason>", the file in UTF-8, the one
// shape every part of the program reports a file in. The system's own number
// stays beside it, so that a caller with codes of its own (the player data's)
// can give its code for it.
class FileError : public std::runtime_error {
public:
    // A failure the system numbered (errno on POSIX, GetLastError() or the C
    // library's _doserrno on Windows); the reason is the system's words for it
    // unless one is given. Nothing is made before the call reads errno or
    // GetLastError() for it, so that nothing can change them first.
    FileError(const char *doing, const std::filesystem::path &file, int systemError, std::string reason = {});
    // A file refused for what it is (too large, say), with no system error.
    static FileError refused(const char *doing, const std::filesystem::path &file, std::string reason);

    const std::string &doing() const noexcept { return m_doing; }
    const std::filesystem::path &file() const noexcept { return m_file; }
    // 0 for a file refused for what it is.
    int systemError() const noexcept { return m_systemError; }
    const std::string &reason() const noexcept { return m_reason; }

private:
    std::string m_doing;
    std::filesystem::path m_file;
    int m_systemError;
    std::string m_reason;
};

}  // namespace files
