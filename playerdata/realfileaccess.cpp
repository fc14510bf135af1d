// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/realfileaccess.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "playerdata/realfileaccess_shared.h"
#include "folders/uniquename.h"

namespace playerdata {

namespace realfs {

namespace {

// Temporary names: the target's name, this marker, 16 lower-case hexadecimal
// digits and kTemporaryEnd, "my.dat.mokemoke-save-3f9c02a1b7d4e650.tmp". The
// next save removes leftovers by this pattern alone, so it is one that no
// user and no other program picks.
constexpr std::string_view kTemporaryMarker = ".mokemoke-save-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;  // as folders::uniqueSibling gives

// The name before the digits: the target's, shortened as a long one must be
// to leave room for the rest.
std::filesystem::path::string_type temporaryPrefixFor(const std::filesystem::path &target)
{
    const std::string placeholder
        = std::string(kTemporaryMarker) + std::string(kTemporaryDigits, '0') + std::string(kTemporaryEnd);
    std::filesystem::path::string_type name = folders::siblingWithSuffix(target, placeholder).filename().native();
    name.resize(name.size() - kTemporaryDigits - kTemporaryEnd.size());
    return name;
}

// Whether name (a bare file name) is one that temporaryNameFor gives for target.
bool isTemporaryNameFor(const std::filesystem::path &name, const std::filesystem::path &target)
{
    using Native = std::filesystem::path::string_type;
    const Native &text = name.native();
    const Native prefix = temporaryPrefixFor(target);
    const Native end = std::filesystem::path(kTemporaryEnd).native();
    if (text.size() != prefix.size() + kTemporaryDigits + end.size() || !text.starts_with(prefix)
        || !text.ends_with(end))
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                       text.end() - static_cast<std::ptrdiff_t>(end.size()),
                       [](auto c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::filesystem::path temporaryNameFor(const std::filesystem::path &target)
{
    return folders::uniqueSibling(target, kTemporaryMarker, kTemporaryEnd);
}

std::filesystem::path folderOf(const std::filesystem::path &file)
{
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::vector<std::filesystem::path> removeLeftovers(const std::filesystem::path &target) noexcept
{
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (!isTemporaryNameFor(it->path().filename(), target))
            continue;
        std::error_code statusError;
        if (std::filesystem::symlink_status(it->path(), statusError).type() == std::filesystem::file_type::regular
            && removePlainFile(it->path()))
            removed.push_back(it->path());
    }
    return removed;
}

}  // namespace realfs

FileAccess &FileAccess::real()
{
    static RealFileAccess system;
    return system;
}

void RealFileAccess::removeFile(const std::filesystem::path &file) noexcept
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace playerdata
