// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

namespace playerdata {

class FileSystem;

// Makes target hold exactly bytes, created or replaced, never appended to.
// The bytes go to a temporary file beside target, which is put on the disk
// and only then put in target's place: a write that fails part-way leaves the
// old target whole and no temporary file behind. The new target keeps the old
// one's permissions and, where the process may, its group; temporary files
// that an interrupted save left behind are removed. Throws EInOutError with the
// failure's code (a missing folder 3, a read-only one 5, a full disk 112).
void writeFileSafely(FileSystem &files, const std::filesystem::path &target, std::string_view bytes);

} // namespace playerdata
