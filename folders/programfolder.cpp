// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "folders/programfolder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "files/uniquename.h"

#ifdef _WIN32
#include "files/windowsapi.h"

#include <shlobj.h>
#else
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
    const std::filesystem::path probe = files::uniqueSibling(folder / ".mokemoke", "-probe-");
    const bool written = static_cast<bool>(std::ofstream(probe, std::ios::binary));
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
    return written;
#endif
}

bool absolute(const std::optional<std::string> &path)
{
    return path && !path->empty() && std::filesystem::path(*path).is_absolute();
}

bool absolute(const std::optional<std::filesystem::path> &path) { return path && path->is_absolute(); }

}  // namespace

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
#elif defined(__EMSCRIPTEN__)
    // The page loads the story's folder here before the program starts.
    return "/app";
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
