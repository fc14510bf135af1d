// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/fileerror.h"

#include <system_error>
#include <utility>

#include "files/pathtext.h"

namespace files {

FileError::FileError(const char *doing, const std::filesystem::path &file, int systemError, std::string reason)
    : FileError(doing, file, systemError,
                reason.empty() ? std::system_category().message(systemError) : std::move(reason), true)
{
}

FileError FileError::refused(const char *doing, const std::filesystem::path &file, std::string reason)
{
    return FileError(doing, file, 0, std::move(reason), true);
}

FileError::FileError(const char *doing, const std::filesystem::path &file, int systemError, std::string reason, bool)
    : std::runtime_error("cannot " + std::string(doing) + " " + utf8Text(file) + ": " + reason)
    , m_doing(doing)
    , m_file(file)
    , m_systemError(systemError)
    , m_reason(std::move(reason))
{
}

}  // namespace files
