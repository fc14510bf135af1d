// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "programfolder.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "pathtext.h"
#include "plainfile.h"
#include "uniquename.h"

#ifdef _WIN32
#include "windowsapi.h"

#include <shlobj.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#endif
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace folders {

namespace {

bool isWritableFolder(const std::filesystem::path &folder)
{
#ifndef _WIN32
    // Also false on a read-only mount (EROFS), where root's permissions do
    // not help either.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#else
    // Windows marks no folder as read-only: only a real write tells.
    const std::filesystem::path probe = uniqueSibling(folder / ".mokemoke", "-probe-");
    const bool written = static_cast<bool>(std::ofstream(probe, std::ios::binary));
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return written;
#endif
}

// The reader's words for the system errors that making a folder and copying
// two small files meet; the rest show their number.
struct Reason {
    std::errc code;
    const char *text;
};
constexpr std::array<Reason, 9> kReasons{{
    {std::errc::no_space_on_device, "ﾃﾞｨｽｸがいっぱいです"},
    {std::errc::read_only_file_system, "読み取り専用のﾃﾞｨｽｸです"},
    {std::errc::permission_denied, "書き込みが許可されていません"},
    {std::errc::operation_not_permitted, "書き込みが許可されていません"},
    {std::errc::not_a_directory, "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
    {std::errc::file_exists, "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
    {std::errc::no_such_file_or_directory, "ﾌｫﾙﾀﾞが見つかりません"},
    {std::errc::filename_too_long, "ﾌｧｲﾙ名が長すぎます"},
    {std::errc::too_many_symbolic_link_levels, "ﾘﾝｸが循環しています"},
}};

std::string seedingFailed(const std::filesystem::path &folder, const std::string &reason)
{
    return "ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ " + utf8Text(folder) + " を用意できません (" + reason + ")";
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
    PlainFile input(from);
    std::string bytes;
    if (!input.isOpen() || !input.readAll(bytes, bytes.max_size()))
        throw std::filesystem::filesystem_error(
            "cannot read", from, std::error_code(input.isOpen() ? errno : input.error(), std::generic_category()));
    const auto fail = [&](int error) {
        throw std::filesystem::filesystem_error("cannot write", to, std::error_code(error, std::generic_category()));
    };
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(errno);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int error = errno;
            ::close(fd);
            fail(error);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // A full disk may show only when the data goes to it.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0)
        fail(errno);
#endif
}

bool absolute(const std::optional<std::string> &path)
{
    return path && !path->empty() && std::filesystem::path(*path).is_absolute();
}

bool absolute(const std::optional<std::filesystem::path> &path) { return path && path->is_absolute(); }

}  // namespace

UserDataError::UserDataError(const std::filesystem::path &folder, std::error_code code)
    : std::runtime_error(seedingFailed(folder, reasonFor(code)))
    , m_code(code)
{
}

UserDataError::UserDataError(const std::filesystem::path &folder, const std::filesystem::path &missingBundled)
    : std::runtime_error(seedingFailed(folder, "同梱のﾌｧｲﾙ " + utf8Text(missingBundled) + " がありません"))
{
}

std::string UserDataError::reasonFor(std::error_code code)
{
    for (const Reason &r : kReasons)
        if (code == std::make_error_condition(r.code))
            return r.text;
#ifndef _WIN32
    // A user over the disk quota sees the same as on a full disk.
    if (code == std::error_code(EDQUOT, std::generic_category()))
        return "ﾃﾞｨｽｸがいっぱいです";
#endif
    return "ｼｽﾃﾑｴﾗｰ " + std::to_string(code.value());
}

ProgramFolder::ProgramFolder(std::filesystem::path program, std::filesystem::path data, std::filesystem::path results)
    : m_program(std::move(program))
    , m_data(std::move(data))
    , m_results(std::move(results))
{
}

ProgramFolder ProgramFolder::portable(std::filesystem::path programDir)
{
    std::filesystem::path data = programDir / "dat";
    std::filesystem::path results = programDir;
    return ProgramFolder(std::move(programDir), std::move(data), std::move(results));
}

ProgramFolder ProgramFolder::withUserData(std::filesystem::path programDir, std::filesystem::path userDataDir)
{
    std::filesystem::path results = userDataDir;
    return ProgramFolder(std::move(programDir), std::move(userDataDir), std::move(results));
}

ProgramFolder ProgramFolder::choose(std::filesystem::path programDir, std::filesystem::path userDataDir)
{
    if (isWritableFolder(programDir))
        return portable(std::move(programDir));
    return withUserData(std::move(programDir), std::move(userDataDir));
}

std::filesystem::path ProgramFolder::resultsFile() const
{
    // "成績.txt", spelt so that no compiler's idea of the source encoding matters.
    return m_results / std::filesystem::path(u8"\u6210\u7e3e.txt");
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
    const std::filesystem::path filling = uniqueSibling(target, ".new-");
    step(target, [&] {
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::create_directory(filling);
    });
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

namespace {

// The XDG rule for one base folder: the variable when it holds an absolute
// path, else `underHome` in $HOME, else in the password database's home;
// none at all rather than a folder relative to wherever the program runs.
std::filesystem::path xdgHome(const std::optional<std::string> &variable, const UserEnvironment &environment,
                              const std::filesystem::path &underHome)
{
    if (absolute(variable))
        return *variable;
    const std::optional<std::string> &home = absolute(environment.home) ? environment.home : environment.passwordHome;
    if (!absolute(home))
        return {};
    return std::filesystem::path(*home) / underHome;
}

}  // namespace

std::filesystem::path dataHome(const UserEnvironment &environment)
{
    return xdgHome(environment.xdgDataHome, environment, std::filesystem::path(".local") / "share");
}

std::filesystem::path configHome(const UserEnvironment &environment)
{
    return xdgHome(environment.xdgConfigHome, environment, ".config");
}

std::filesystem::path appDataHome(const UserEnvironment &environment)
{
    if (absolute(environment.appData))
        return *environment.appData;
    if (absolute(environment.knownAppData))
        return *environment.knownAppData;
    return {};
}

std::filesystem::path userDataHome(const UserEnvironment &environment)
{
#ifdef _WIN32
    return appDataHome(environment);
#else
    return dataHome(environment);
#endif
}

UserEnvironment currentUserEnvironment()
{
    UserEnvironment environment;
    if (const char *value = std::getenv("XDG_DATA_HOME"))
        environment.xdgDataHome = value;
    if (const char *value = std::getenv("HOME"))
        environment.home = value;
    if (const char *value = std::getenv("XDG_CONFIG_HOME"))
        environment.xdgConfigHome = value;
#ifdef _WIN32
    // The wide forms: a user name in Japanese is no text of the ANSI code page.
    if (const wchar_t *value = ::_wgetenv(L"APPDATA"))
        environment.appData = std::filesystem::path(value);
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known)))
        environment.knownAppData = std::filesystem::path(known);
    CoTaskMemFree(known);
#else
    // getpwuid_r: the buffer is the caller's, so no other thread's lookup
    // can change it meanwhile.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry { };
    struct passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        environment.passwordHome = found->pw_dir;
#endif
    return environment;
}

std::filesystem::path runningProgramFolder()
{
#if defined(_WIN32)
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string name(size, '\0');
    if (_NSGetExecutablePath(name.data(), &size) != 0)
        return {};
    name.resize(std::char_traits<char>::length(name.c_str()));
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(name, error);
    return error ? std::filesystem::path{} : real.parent_path();
#else
    // The kernel's own link to the running file, with links on the way
    // resolved, as bytes: no text conversion can lose a name here.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : self.parent_path();
#endif
}

}  // namespace folders
