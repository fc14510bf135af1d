// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/systemerror.h"

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

#include "files/pathtext.h"

#ifdef _WIN32
#include "files/windowsapi.h"
#else
#include <cerrno>
#endif

namespace playerdata {

namespace {

// Codes of the program's table that are named here.
constexpr int kFileNotFound = InOutError::kFileNotFound;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 112;  // what a full disk has always reported
#ifndef _WIN32
constexpr int kDeviceIoError = 1117;  // Windows' code for a device I/O error
#endif

struct CodeMapping {
    int native;
    int code;
};

#ifdef _WIN32
// Windows' own codes are the table's; only the second disk-full code differs.
constexpr std::array<CodeMapping, 1> kMappings{{
    {ERROR_HANDLE_DISK_FULL, kDiskFull},
}};
#else
constexpr std::array kMappings{
    CodeMapping{EMFILE, kTooManyOpenFiles},
    CodeMapping{ENFILE, kTooManyOpenFiles},
    CodeMapping{EACCES, kAccessDenied},
    CodeMapping{EPERM, kAccessDenied},
    CodeMapping{EROFS, kAccessDenied},
    // Windows refuses to open a folder as a file with access denied.
    CodeMapping{EISDIR, kAccessDenied},
    CodeMapping{ENAMETOOLONG, kPathNotFound},
    CodeMapping{ENOSPC, kDiskFull},
    CodeMapping{EDQUOT, kDiskFull},
    // errno 5 would read as access denied.
    CodeMapping{EIO, kDeviceIoError},
};
#endif

bool isMissing(int nativeError)
{
#ifdef _WIN32
    (void)nativeError;
    return false;  // Windows tells a missing file and a missing folder apart itself
#else
    return nativeError == ENOENT || nativeError == ENOTDIR;
#endif
}

}  // namespace

int ioCodeFromSystem(int nativeError, const std::filesystem::path &file)
{
    if (isMissing(nativeError)) {
        // POSIX has one code for both: it is the file that is missing when
        // its folder is there.
        std::filesystem::path folder = file.parent_path();
        if (folder.empty())
            folder = ".";
        std::error_code ignored;
        return std::filesystem::is_directory(folder, ignored) ? kFileNotFound : kPathNotFound;
    }
    const auto *mapping = std::find_if(kMappings.begin(), kMappings.end(),
                                       [nativeError](const CodeMapping &m) { return m.native == nativeError; });
    return mapping != kMappings.end() ? mapping->code : nativeError;
}

InOutError systemIoError(int nativeError, const std::filesystem::path &file)
{
    const std::string reason = std::system_category().message(nativeError);
    return InOutError(ioCodeFromSystem(nativeError, file), files::utf8Text(file) + ": " + reason, reason);
}

InOutError systemIoError(const files::FileError &error) { return systemIoError(error.systemError(), error.file()); }

InOutError outOfMemoryIoError(const std::filesystem::path &file)
{
#ifdef _WIN32
    return systemIoError(ERROR_NOT_ENOUGH_MEMORY, file);
#else
    return systemIoError(ENOMEM, file);
#endif
}

}  // namespace playerdata
