// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "programfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "filebytes.h"
#include "tempfolder.h"
#include "tmpfsmount.h"

#ifdef __unix__
#include <unistd.h>
#endif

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

// A program folder with its bundled data, and a home for the user's data.
class Installed : public ::testing::Test {
protected:
    const std::string kPlayerBytes = "bundled record\r\n500\r\n";
    const std::string kNameBytes = "bundled names\r\n";

    void SetUp() override
    {
        std::filesystem::create_directories(program() / "dat");
        writeBytes(program() / "dat" / "my.dat", kPlayerBytes);
        writeBytes(program() / "dat" / "name.dat", kNameBytes);
        std::filesystem::create_directories(home_.path() / "share");
    }

    // Turns the program's folder read-only the way an installed copy is: for
    // root, whom permissions do not stop, a read-only file system of its own.
    void makeProgramReadOnly()
    {
#ifdef __unix__
        if (::geteuid() == 0) {
            mount_ = std::make_unique<TmpfsMount>(1 << 20);
            ASSERT_TRUE(mount_->mounted()) << mount_->why();
            std::filesystem::copy(program(), mount_->path(), std::filesystem::copy_options::recursive);
            ASSERT_TRUE(mount_->makeReadOnly());
            readOnlyProgram_ = mount_->path();
        } else {
            std::filesystem::permissions(program(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::replace);
            restore_ = true;
        }
        // The failure must be real: nothing may be created in the folder.
        ASSERT_FALSE(std::ofstream(program() / "probe"));
#else
        GTEST_SKIP() << "read-only folders are made with POSIX calls";
#endif
    }

    void TearDown() override
    {
        if (restore_)
            std::filesystem::permissions(program(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
    }

    std::filesystem::path program() const
    {
        return readOnlyProgram_.empty() ? programFolder_.path() : readOnlyProgram_;
    }
    std::filesystem::path userData() const { return home_.path() / "share" / "mokemoke"; }
    std::string listing() const { return folderListing(program()) + "|" + folderListing(program() / "dat"); }

private:
    TempFolder programFolder_;
    TempFolder home_;
    std::unique_ptr<TmpfsMount> mount_;
    std::filesystem::path readOnlyProgram_;
    bool restore_ = false;
};

TEST_F(Installed, AWritableProgramFolderKeepsEverythingBesideTheProgram)
{
    const ProgramFolder folder = ProgramFolder::choose(program(), userData());
    EXPECT_EQ(folder, ProgramFolder::portable(program()));
    folders::seedUserData(folder);
    EXPECT_FALSE(std::filesystem::exists(userData())) << "a portable copy made a user data folder";
}

TEST_F(Installed, AReadOnlyProgramFolderSeedsTheUsersFolderOnce)
{
    makeProgramReadOnly();
    const std::string before = listing();
    const ProgramFolder folder = ProgramFolder::choose(program(), userData());
    EXPECT_EQ(folder, ProgramFolder::withUserData(program(), userData()));

    folders::seedUserData(folder);
    EXPECT_EQ(readBytes(folder.playerFile()), kPlayerBytes);
    EXPECT_EQ(readBytes(folder.nameFile()), kNameBytes);
    EXPECT_EQ(folderListing(userData().parent_path()), "mokemoke\n") << "the seeding left something behind";
    EXPECT_EQ(folderListing(userData()), "my.dat\nname.dat\n");

    // The copies are the user's: rewritten, removed, they stay as the user
    // left them at the next start.
    writeBytes(folder.playerFile(), "the user's own record\r\n");
    std::filesystem::remove(folder.nameFile());
    folders::seedUserData(ProgramFolder::choose(program(), userData()));
    EXPECT_EQ(readBytes(folder.playerFile()), "the user's own record\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.nameFile()));

    EXPECT_EQ(listing(), before);
    EXPECT_EQ(readBytes(program() / "dat" / "my.dat"), kPlayerBytes);
}

TEST_F(Installed, SeedingCopiesWhatTheProgramHasAndMakesItWritable)
{
    struct Case {
        const char *name;
        bool bundledName;          // the program ships name.dat
        const char *userListing;   // the user's folder after the first start
    };
    const Case cases[] = {
        {"both files", true, "my.dat\nname.dat\n"},
        {"no bundled name list: the load will say so", false, "my.dat\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(userData());
        if (!c.bundledName)
            std::filesystem::remove(program() / "dat" / "name.dat");
        // Installed files are read-only for their users.
        std::filesystem::permissions(program() / "dat" / "my.dat", std::filesystem::perms::owner_read
                                                                       | std::filesystem::perms::group_read
                                                                       | std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::replace);
        const ProgramFolder folder = ProgramFolder::withUserData(program(), userData());
        folders::seedUserData(folder);
        EXPECT_EQ(folderListing(userData()), c.userListing);
        EXPECT_EQ(readBytes(folder.playerFile()), kPlayerBytes);
        const auto perms = std::filesystem::status(folder.playerFile()).permissions();
        EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    }
}

TEST_F(Installed, ASeedThatCannotBeWrittenThrowsAndLeavesNothing)
{
    // The user's data folder would have to lie under a plain file.
    writeBytes(userData().parent_path() / "file", "x");
    const ProgramFolder folder = ProgramFolder::withUserData(program(), userData().parent_path() / "file" / "mokemoke");
    EXPECT_THROW(folders::seedUserData(folder), std::filesystem::filesystem_error);
    EXPECT_EQ(folderListing(userData().parent_path()), "file\n");
}

} // namespace
