// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "programfolder.h"

#include <gtest/gtest.h>

#include <string>

using folders::ProgramFolder;

namespace {

// Where each file of the program lies, for both kinds of copy.
TEST(ProgramFolderLayout, EveryFileHasOnePlace)
{
    const std::filesystem::path program = "/opt/story";
    const std::filesystem::path user = "/home/reader/.local/share/mokemoke";
    const std::filesystem::path results(u8"\u6210\u7e3e.txt");
    struct Case {
        const char *name;
        ProgramFolder folder;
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
        EXPECT_EQ(c.folder.data(), c.playerFile.parent_path());
    }
}

} // namespace
