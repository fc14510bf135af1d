// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "folders/programfolder.h"

#include <gtest/gtest.h>

#include <string>

using folders::ProgramFolder;

namespace {

// Where each file of the program lies, for both kinds of copy.
TEST(ProgramFolderLayout, EveryFileHasOnePlace)
{
    // Neither folder is created: only path values are compared, so the test touches no disk and
    // runs the same on a machine without these folders.
    const std::filesystem::path program = "/opt/story";
    const std::filesystem::path user = "/home/reader/.local/share/mokemoke";
    // The u8 literal makes the path convert from UTF-8 on every system; a plain char literal would
    // be read in the narrow encoding on Windows.
    const std::filesystem::path results(u8"\u6210\u7e3e.txt");
    struct Case {
        const char *name;
        ProgramFolder folder;
        // Only the places that differ between the two kinds of copy are given per case; the ones
        // that stay with the program are checked against program in the loop.
        std::filesystem::path playerFile, nameFile, resultsFile;
    };
    const Case cases[] = {
        {"a portable copy keeps everything beside the program", ProgramFolder::portable(program),
         program / "dat" / "my.dat", program / "dat" / "name.dat", program / results},
        {"a shared copy keeps the player's files together in the user's folder",
         ProgramFolder::withUserData(program, user), user / "my.dat", user / "name.dat", user / results},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Pictures and sounds are the program's own in either copy.
        EXPECT_EQ(c.folder.program(), program);
        EXPECT_EQ(c.folder.pictures(), program / "cg");
        EXPECT_EQ(c.folder.sounds(), program / "dat");
        EXPECT_EQ(c.folder.playerFile(), c.playerFile);
        EXPECT_EQ(c.folder.nameFile(), c.nameFile);
        EXPECT_EQ(c.folder.resultsFile(), c.resultsFile);
        // The data folder is the one that holds the player file: program/dat for a portable copy,
        // whose results file lies a level above it, and the user's folder itself for a shared one.
        EXPECT_EQ(c.folder.data(), c.playerFile.parent_path());
    }
}

// An absolute path on the system at hand: Windows wants a drive too.
#ifdef _WIN32
const std::string kRoot = "C:";
#else
// Empty, since a leading slash alone makes a POSIX path absolute: kRoot + "/data" is "/data" here
// and "C:/data" on Windows. Cases that need a relative path leave kRoot out.
const std::string kRoot;
#endif

TEST(UserConfigHome, FollowsTheSameRulesAsTheDataHome)
{
    struct Case {
        const char *name;
        folders::UserEnvironment environment;
        std::filesystem::path expected;
    };
    // Four different paths, so that the result tells which source was used. The first case sets
    // all of them, and would show the data home being taken for the config home.
    const std::string data = kRoot + "/data", reader = kRoot + "/home/reader", pw = kRoot + "/home/pw",
                      config = kRoot + "/config/home";
    // The braces fill the environment by position: data home, HOME, the password database's home,
    // config home. A new member put among these would shift the values without a compile error.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", {data, reader, pw, config}, config},
        {"a relative XDG_CONFIG_HOME is ignored", {std::nullopt, reader, pw, "config"}, reader + "/.config"},
        {"no HOME: the password database's home", {std::nullopt, std::nullopt, pw, std::nullopt}, pw + "/.config"},
        {"no home anywhere: none, never the root folder", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folders::configHome(c.environment), c.expected);
    }
}

TEST(UserDataHome, FollowsTheXdgRules)
{
    struct Case {
        const char *name;
        folders::UserEnvironment environment;
        std::filesystem::path expected;
    };
    const std::string data = kRoot + "/data/home", reader = kRoot + "/home/reader", pw = kRoot + "/home/pw";
    // The sources are tried in the order XDG_DATA_HOME, HOME, password database, and an unset,
    // empty or relative one passes the turn on. With "data", "reader" and "pw" all relative,
    // nothing is left and the result is the empty path.
    const Case cases[] = {
        {"XDG_DATA_HOME", {data, reader, pw}, data},
        {"a relative XDG_DATA_HOME is ignored", {"data", reader, pw}, reader + "/.local/share"},
        {"an empty XDG_DATA_HOME is as none", {"", reader, pw}, reader + "/.local/share"},
        {"HOME", {std::nullopt, reader, pw}, reader + "/.local/share"},
        {"no HOME: the password database's home", {std::nullopt, std::nullopt, pw}, pw + "/.local/share"},
        {"an empty HOME is as none", {std::nullopt, "", pw}, pw + "/.local/share"},
        {"a relative HOME is as none", {std::nullopt, "reader", pw}, pw + "/.local/share"},
        {"no home anywhere: no data home, never the root folder", {std::nullopt, std::nullopt, std::nullopt}, {}},
        {"a relative home anywhere", {"data", "reader", "pw"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folders::dataHome(c.environment), c.expected);
    }
}

// The counterpart on Windows: %APPDATA%, else where the shell keeps it.
TEST(UserDataHome, OnWindowsIsTheRoamingApplicationData)
{
    struct Case {
        const char *name;
        // Unset (nullopt) and set but empty (an empty path) are different inputs that must give
        // the same fallback.
        std::optional<std::filesystem::path> appData, knownAppData;
        std::filesystem::path expected;
    };
    const std::filesystem::path roaming = kRoot + "/Users/reader/AppData/Roaming";
    const std::filesystem::path known = kRoot + "/Users/known/AppData/Roaming";
    const Case cases[] = {
        {"APPDATA", roaming, known, roaming},
        {"no APPDATA: the shell's folder", std::nullopt, known, known},
        {"an empty APPDATA is as none", std::filesystem::path(), known, known},
        {"a relative APPDATA is as none", std::filesystem::path("AppData"), known, known},
        {"neither: no data home, never the current folder", std::nullopt, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folders::UserEnvironment environment;
        environment.appData = c.appData;
        environment.knownAppData = c.knownAppData;
        // The XDG variables have no say there.
        environment.xdgDataHome = kRoot + "/data/home";
        EXPECT_EQ(folders::appDataHome(environment), c.expected);
    }
}

TEST(UserDataHome, EachSystemFollowsItsOwnRule)
{
    // Both variables are set, to different folders, so a system that followed the other's rule
    // would give a visibly different path.
    folders::UserEnvironment environment;
    environment.xdgDataHome = kRoot + "/data/home";
    environment.appData = kRoot + "/Users/reader/AppData/Roaming";
#ifdef _WIN32
    EXPECT_EQ(folders::userDataHome(environment), folders::appDataHome(environment));
#else
    EXPECT_EQ(folders::userDataHome(environment), folders::dataHome(environment));
#endif
}

#ifdef __linux__
TEST(RunningProgram, ItsFolderHoldsThisTest)
{
    const std::filesystem::path folder = folders::runningProgramFolder();
    // Fatal, because an empty folder would turn the last check into a lookup in the current
    // folder, which might hold the test program by chance.
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    // This is the file name of the test executable; renaming that target means changing it here
    // too.
    EXPECT_TRUE(std::filesystem::exists(folder / "folders_tests")) << folder;
}
#endif

}  // namespace
