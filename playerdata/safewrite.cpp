// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "safewrite.h"

#include <memory>

#include "filesystem.h"

namespace playerdata {

void writeFileSafely(FileSystem &files, const std::filesystem::path &target, std::string_view bytes)
{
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

} // namespace playerdata
