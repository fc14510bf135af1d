// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

namespace files {

class FileAccess;

// Makes target hold exactly bytes, created or replaced, never appended to.
// The bytes go to a temporary file beside target, which is put on the disk
// and only then put in target's place: a write that fails part-way leaves the
// old target whole and no temporary file behind. The new target keeps the old
// one's permissions and, where the process may, its group; temporary files
// that an interrupted save left behind are removed. A target that is a
// symbolic link stays one: the file it leads to is replaced. Throws
// FileError with the system's error (a missing folder, a read-only one, a
// full disk, links in a loop).
void writeFileSafely(FileAccess &files, const std::filesystem::path &target, std::string_view bytes);

// The file that file's name leads to through any symbolic links, the last
// of which may lead nowhere yet; file itself when it is no link.
std::filesystem::path followLinks(const std::filesystem::path &file);

}  // namespace files
