// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/safewrite.h"

#include <memory>

#include "files/fileaccess.h"
#include "files/fileerror.h"

#ifndef _WIN32
#include <cerrno>
#endif

namespace files {

namespace {

// The same limit as the system's own for one path (Linux's MAXSYMLINKS).
constexpr int kMostLinks = 40;

}  // namespace

std::filesystem::path followLinks(const std::filesystem::path &file)
{
    std::filesystem::path at = file;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error)))
            return at;
        const std::filesystem::path to = std::filesystem::read_symlink(at, error);
        if (error)
            throw FileError("follow the link", at, error.value());
        // A relative link is read from the folder that holds it.
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
#ifdef _WIN32
    throw FileError("follow the links of", file, 1921 /* ERROR_CANT_RESOLVE_FILENAME */);
#else
    throw FileError("follow the links of", file, ELOOP);
#endif
}

void writeFileSafely(FileAccess &files, const std::filesystem::path &requested, std::string_view bytes)
{
    // A link (my.dat kept in a synced folder, say) stays a link: the file it
    // leads to is the one replaced, from a temporary beside it, so that the
    // rename stays within one file system and the link keeps its data.
    const std::filesystem::path target = followLinks(requested);
    std::unique_ptr<OutputFile> temporary = files.createTemporary(target);
    const std::filesystem::path temporaryPath = temporary->path();
    try {
        temporary->write(bytes);
        temporary->commit();  // closed now, as Windows requires before a move
        // Kept until it is in place: while it lives, no other save takes the
        // temporary for a leftover.
        files.replaceFile(temporaryPath, target);
    } catch (...) {
        temporary.reset();  // closed before it is removed, as Windows requires
        files.removeFile(temporaryPath);
        throw;
    }
}

}  // namespace files
