// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/realfileaccess.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>
#include <utility>

#include "files/fileerror.h"
#include "files/plainfile.h"
#include "files/uniquename.h"

namespace files {

namespace realfs {

namespace {

// Temporary names: the target's name, this marker, 16 lower-case hexadecimal
// digits and kTemporaryEnd, "my.dat.mokemoke-save-3f9c02a1b7d4e650.tmp". The
// next save removes leftovers by this pattern alone, so it is one that no
// user and no other program picks.
constexpr std::string_view kTemporaryMarker = ".mokemoke-save-";
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;  // as uniqueSibling gives

// The name before the digits: the target's, shortened as a long one must be
// to leave room for the rest.
std::filesystem::path::string_type temporaryPrefixFor(const std::filesystem::path &target)
{
    const std::string placeholder
        = std::string(kTemporaryMarker) + std::string(kTemporaryDigits, '0') + std::string(kTemporaryEnd);
    std::filesystem::path::string_type name = siblingWithSuffix(target, placeholder).filename().native();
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
    return uniqueSibling(target, kTemporaryMarker, kTemporaryEnd);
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

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;  // few calls for any real data file

// The same on every system: the plain file's own reads, its C library
// descriptor on POSIX and on Windows alike.
class PlainInputFile final : public InputFile {
public:
    PlainInputFile(PlainFile file, std::filesystem::path path)
        : m_file(std::move(file))
        , m_path(std::move(path))
    {
    }

    std::string_view read() override
    {
        const std::ptrdiff_t got = m_file.read(m_buffer.data(), m_buffer.size());
        if (got < 0)
            throw FileError("read", m_path, m_file.systemError());
        return {m_buffer.data(), static_cast<std::size_t>(got)};
    }

private:
    PlainFile m_file;
    std::filesystem::path m_path;
    std::array<char, kReadChunk> m_buffer;
};

}  // namespace

FileAccess &FileAccess::real()
{
    static RealFileAccess system;
    return system;
}

std::unique_ptr<InputFile> RealFileAccess::openForReading(const std::filesystem::path &file)
{
    // Devices and pipes never end; only a plain file is data (refused as
    // access denied, as a folder is).
    PlainFile plain(file);
    if (!plain.isOpen())
        throw FileError("open", file, plain.systemError());
    return std::make_unique<PlainInputFile>(std::move(plain), file);
}

void RealFileAccess::removeFile(const std::filesystem::path &file) noexcept
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace files
