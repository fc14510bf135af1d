// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

#include "files/fileerror.h"
#include "playerdata/inouterror.h"

namespace playerdata {

// The program's error code for the operating system's error nativeError
// (errno on POSIX, GetLastError() on Windows) met when opening, reading or
// writing file, so that a user sees the same message on every system:
// a missing file 2, a missing folder 3, too many open files 4, access denied
// or a read-only file system 5, a full disk 112, anything else its own code.
int ioCodeFromSystem(int nativeError, const std::filesystem::path &file);

// The error to throw for nativeError met on file.
InOutError systemIoError(int nativeError, const std::filesystem::path &file);
// The same for a failure of the file layer, which knows the system's error.
InOutError systemIoError(const files::FileError &error);

// The error to throw when what was read from file does not fit in memory.
InOutError outOfMemoryIoError(const std::filesystem::path &file);

}  // namespace playerdata
