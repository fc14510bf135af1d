// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "folders/seeding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "folders/diskfull.h"
#include "files/folderlock.h"
#include "files/newfile.h"
#include "files/pathtext.h"
#include "files/plainfile.h"
#include "files/uniquename.h"

namespace folders {

namespace {

// The reader's words for the system errors that making a folder and copying
// two small files meet; the rest show their number.
struct Reason {
    std::errc code;
    std::string_view text;
};
constexpr std::array<Reason, 9> kReasons{{
    {std::errc::no_space_on_device, kDiskFullText},
    {std::errc::read_only_file_system, "読み取り専用のﾃﾞｨｽｸです"},
    {std::errc::permission_denied, "書き込みが許可されていません"},
    {std::errc::operation_not_permitted, "書き込みが許可されていません"},
    {std::errc::not_a_directory, "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
    {std::errc::file_exists, "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
    {std::errc::no_such_file_or_directory, "ﾌｫﾙﾀﾞが見つかりません"},
    {std::errc::filename_too_long, "ﾌｧｲﾙ名が長すぎます"},
    {std::errc::too_many_symbolic_link_levels, "ﾘﾝｸが循環しています"},
}};

// The folder that seeding fills: the user data folder's name, this marker and
// the digits of uniqueSibling.
constexpr std::string_view kFillingMarker = ".new-";
constexpr std::size_t kFillingDigits = 16;

std::string seedingFailed(const std::filesystem::path &folder, const std::string &reason)
{
    return "ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ " + files::utf8Text(folder) + " を用意できません (" + reason + ")";
}

// Runs one step of seeding; a refusal becomes the reader's error for folder.
template <class Step>
void step(const std::filesystem::path &folder, Step &&run)
{
    try {
        run();
    } catch (const std::filesystem::filesystem_error &e) {
        throw UserDataError(folder, e.code());
    }
}

// Copies a small file. The library's copy reports a write cut short by a
// full disk as a plain input/output error; this keeps the system's reason.
void copySmallFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
#ifdef _WIN32
    std::filesystem::copy_file(from, to);
#else
    // Only a plain file is copied: a pipe in its place would never end.
    files::PlainFile input(from);
    std::string bytes;
    if (!input.isOpen() || !input.readAll(bytes, bytes.max_size()))
        throw std::filesystem::filesystem_error(
            "cannot read", from, std::error_code(input.isOpen() ? errno : input.error(), std::generic_category()));
    files::NewFile copy(to);
    if (!copy.isOpen() || !copy.write(bytes) || !copy.commit())
        throw std::filesystem::filesystem_error("cannot write", to,
                                                std::error_code(copy.error(), std::generic_category()));
#endif
}

}  // namespace

UserDataError::UserDataError(const std::filesystem::path &folder, std::error_code code)
    : std::runtime_error(seedingFailed(folder, reasonFor(code)))
    , m_code(code)
{
}

UserDataError::UserDataError(const std::filesystem::path &folder, const std::filesystem::path &missingBundled)
    : std::runtime_error(seedingFailed(folder, "同梱のﾌｧｲﾙ " + files::utf8Text(missingBundled) + " がありません"))
{
}

std::string UserDataError::reasonFor(std::error_code code)
{
    for (const Reason &r : kReasons)
        if (code == std::make_error_condition(r.code))
            return std::string(r.text);
#ifndef _WIN32
    // A user over the disk quota sees the same as on a full disk.
    if (code == std::error_code(EDQUOT, std::generic_category()))
        return std::string(kDiskFullText);
#endif
    return "ｼｽﾃﾑｴﾗｰ " + std::to_string(code.value());
}

bool isSeedingFolderOf(const std::filesystem::path &name, const std::filesystem::path &userData)
{
    using Native = std::filesystem::path::string_type;
    const Native prefix = files::siblingWithSuffix(userData, kFillingMarker).filename().native();
    const Native &text = name.native();
    if (text.size() != prefix.size() + kFillingDigits || !text.starts_with(prefix))
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()), text.end(),
                       [](auto c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void seedUserData(const ProgramFolder &folder)
{
    const ProgramFolder bundled = ProgramFolder::portable(folder.program());
    const std::filesystem::path target = folder.data();
    if (target == bundled.data())
        return;
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ignored))) {
        // A file, or a link that leads nowhere, where the folder belongs: the
        // player data can neither be read nor written there, which the reader
        // is told in words that name the folder.
        const std::filesystem::file_status status = std::filesystem::status(target, ignored);
        if (status.type() == std::filesystem::file_type::not_found)
            throw UserDataError(target, std::make_error_code(std::errc::no_such_file_or_directory));
        if (status.type() != std::filesystem::file_type::directory)
            throw UserDataError(target, std::make_error_code(std::errc::not_a_directory));
        // Earlier versions left an empty folder when they could not seed it,
        // and an empty one holds nothing to lose: it is filled anew.
        if (!std::filesystem::is_directory(target, ignored) || !std::filesystem::is_empty(target, ignored)
            || !std::filesystem::remove(target, ignored))
            return;
    }
    const std::pair<std::filesystem::path, std::filesystem::path> files[]
        = {{bundled.playerFile(), folder.playerFile()}, {bundled.nameFile(), folder.nameFile()}};
    // Checked before anything is made: a folder seeded in part would be taken
    // for the user's own at the next start, and never filled.
    for (const auto &from : files)
        if (!std::filesystem::is_regular_file(from.first, ignored))
            throw UserDataError(target, from.first);

    // Filled beside its final place and renamed into it: a start that is cut
    // short leaves no half-seeded folder that the next start would take for
    // the user's own.
    const std::filesystem::path filling = files::uniqueSibling(target, kFillingMarker);
    step(target, [&] { std::filesystem::create_directories(target.parent_path()); });
    // Held until the filling folder is in place or gone: meanwhile no start
    // takes it for one that a cut-off seeding left (see isSeedingFolderOf).
    const files::FolderLock seeding = files::FolderLock::shared(target.parent_path());
    step(target, [&] { std::filesystem::create_directory(filling); });
    try {
        step(target, [&] {
            for (const auto &[from, to] : files) {
                const std::filesystem::path copy = filling / to.filename();
                copySmallFile(from, copy);
                // The bundled files may be read-only; the user's copies are
                // theirs to rewrite.
                std::filesystem::permissions(copy,
                                             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add);
            }
        });
        std::error_code raced;
        std::filesystem::rename(filling, target, raced);
        // Another start of the program seeded it first: theirs stands.
        if (raced && !std::filesystem::exists(target))
            throw UserDataError(target, raced);
        if (raced)
            std::filesystem::remove_all(filling);
    } catch (...) {
        std::filesystem::remove_all(filling, ignored);
        throw;
    }
}

}  // namespace folders
