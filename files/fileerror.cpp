// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/fileerror.h"

#include <system_error>
#include <utility>

#include "files/pathtext.h"

namespace files {

namespace {

// An empty reason counts as none given, so the system's message for the number stands in.
std::string wordsFor(const std::string &reason, int systemError)
{
    return reason.empty() ? std::system_category().message(systemError) : reason;
}

}  // namespace

// The base class is built before m_reason exists, so the words are worked out twice; reason must
// not be moved from in between.
FileError::FileError(const char *doing, const std::filesystem::path &file, int systemError, std::string reason)
    : std::runtime_error("cannot " + std::string(doing) + " " + utf8Text(file) + ": " + wordsFor(reason, systemError))
    , m_doing(doing)
    , m_file(file)
    , m_systemError(systemError)
    , m_reason(wordsFor(reason, systemError))
{
}

FileError FileError::refused(const char *doing, const std::filesystem::path &file, std::string reason)
{
    // The reason must not be empty, or wordsFor would describe error 0 instead.
    return FileError(doing, file, 0, std::move(reason));
}

}  // namespace files
