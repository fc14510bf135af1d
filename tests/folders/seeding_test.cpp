// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "folders/seeding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/buildlacks.h"
#include "tests/support/filebytes.h"
#include "tests/support/pipefile.h"
#include "tests/support/tempfolder.h"
#include "tests/support/tmpfsmount.h"

#ifdef __unix__
#include <unistd.h>
#endif

using folders::ProgramFolder;

namespace {

// A program folder with its bundled data, and a home for the user's data.
class Installed : public ::testing::Test {
protected:
    // The two contents differ, so that files copied under each other's name show. The line ends
    // are compared as well, so the copy has to be byte for byte.
    const std::string kPlayerBytes = "bundled record\r\n500\r\n";
    const std::string kNameBytes = "bundled names\r\n";

    // The parent "share" is made but not "mokemoke" in it. The user's folder is therefore absent
    // at first, and an empty listing of the parent means that a seeding left nothing.
    void SetUp() override
    {
        std::filesystem::create_directories(program() / "dat");
        writeBytes(program() / "dat" / "my.dat", kPlayerBytes);
        writeBytes(program() / "dat" / "name.dat", kNameBytes);
        std::filesystem::create_directories(m_home.path() / "share");
    }

    // Turns the program's folder read-only the way an installed copy is: for
    // root, whom permissions do not stop, a read-only file system of its own.
    void makeProgramReadOnly()
    {
#ifdef __unix__
        // The skip has to come before anything is mounted or any permission is changed.
        SKIP_IF_LACKING(lacks::readOnlyFolders);
        if (::geteuid() == 0) {
            // 1 MiB is ample for the two small bundled files. The order matters from here: mount,
            // copy the program in, and only then turn the mount read-only, or the copy itself
            // would fail.
            m_mount = std::make_unique<TmpfsMount>(1 << 20);
            ASSERT_TRUE(m_mount->mounted()) << m_mount->why();
            std::filesystem::copy(program(), m_mount->path(), std::filesystem::copy_options::recursive);
            ASSERT_TRUE(m_mount->makeReadOnly());
            // Set last, because program() switches to the mount from here on, while the copy above
            // still needs it to name the original folder.
            m_readOnlyProgram = m_mount->path();
        } else {
            // Read and search permission stay so that the bundled files can still be opened. Only
            // the folder itself changes, not dat/ or the files in it.
            std::filesystem::permissions(program(),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                                         std::filesystem::perm_options::replace);
            m_restore = true;
        }
        // The failure must be real: nothing may be created in the folder.
        ASSERT_FALSE(std::ofstream(program() / "probe"));
#else
        GTEST_SKIP() << "read-only folders are made with POSIX calls";
#endif
    }

    // Runs before the fixture's members are destroyed, so the folder still exists. An ordinary
    // user cannot remove entries from a folder without write permission, so it is given back here.
    // The mounted copy needs none of this.
    void TearDown() override
    {
        if (m_restore)
            std::filesystem::permissions(program(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
    }

    // The answer changes once makeProgramReadOnly() has mounted a copy, so paths built from it
    // before that call still name the original folder.
    std::filesystem::path program() const
    {
        return m_readOnlyProgram.empty() ? m_programFolder.path() : m_readOnlyProgram;
    }
    std::filesystem::path userData() const { return m_home.path() / "share" / "mokemoke"; }
    // The bar keeps the two listings apart, so that a file moved from one folder to the other
    // shows. Untouched, this is "dat\n|my.dat\nname.dat\n".
    std::string listing() const { return folderListing(program()) + "|" + folderListing(program() / "dat"); }

private:
    TempFolder m_programFolder;
    TempFolder m_home;
    // Null unless the test runs as root. The fixture holds it so that the mount outlives the
    // helper that makes it.
    std::unique_ptr<TmpfsMount> m_mount;
    std::filesystem::path m_readOnlyProgram;
    bool m_restore = false;
};

TEST_F(Installed, AWritableProgramFolderKeepsEverythingBesideTheProgram)
{
    const ProgramFolder folder = ProgramFolder::choose(program(), userData());
    EXPECT_EQ(folder, ProgramFolder::portable(program()));
    // A portable layout gives the seeding nothing to do, so callers can pass on whatever choose()
    // returned without asking which kind it is.
    folders::seedUserData(folder);
    EXPECT_FALSE(std::filesystem::exists(userData())) << "a portable copy made a user data folder";
}

TEST_F(Installed, AReadOnlyProgramFolderSeedsTheUsersFolderOnce)
{
    // A skip or a failure in the helper ends only the helper.
    ASSERT_NO_FATAL_FAILURE(makeProgramReadOnly());
    // A skip is no fatal failure, so the assertion above lets it through and it has to be asked
    // for separately.
    if (IsSkipped())
        return;
    // Taken after the helper, when program() names the folder that is really used, and compared at
    // the end to show that neither start wrote there.
    const std::string before = listing();
    const ProgramFolder folder = ProgramFolder::choose(program(), userData());
    EXPECT_EQ(folder, ProgramFolder::withUserData(program(), userData()));

    folders::seedUserData(folder);
    EXPECT_EQ(readBytes(folder.playerFile()), kPlayerBytes);
    EXPECT_EQ(readBytes(folder.nameFile()), kNameBytes);
    // The parent is listed, not only the folder: a temporary folder beside the user's, such as
    // "mokemoke.new-" and its digits, would show here.
    EXPECT_EQ(folderListing(userData().parent_path()), "mokemoke\n") << "the seeding left something behind";
    EXPECT_EQ(folderListing(userData()), "my.dat\nname.dat\n");

    // The copies are the user's: rewritten, removed, they stay as the user
    // left them at the next start.
    writeBytes(folder.playerFile(), "the user's own record\r\n");
    // With name.dat gone the folder still holds my.dat. It is not empty, so the next start must
    // not put the bundled name.dat back.
    std::filesystem::remove(folder.nameFile());
    folders::seedUserData(ProgramFolder::choose(program(), userData()));
    EXPECT_EQ(readBytes(folder.playerFile()), "the user's own record\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.nameFile()));

    EXPECT_EQ(listing(), before);
    EXPECT_EQ(readBytes(program() / "dat" / "my.dat"), kPlayerBytes);
}

TEST_F(Installed, SeedingCopiesTheBundledFilesAndMakesThemWritable)
{
    // Installed files are read-only for their users.
    std::filesystem::permissions(program() / "dat" / "my.dat",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                     | std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::replace);
    // The layout is given directly instead of through choose(), so the program folder can stay
    // writable and no read-only mount is needed.
    const ProgramFolder folder = ProgramFolder::withUserData(program(), userData());
    folders::seedUserData(folder);
    EXPECT_EQ(folderListing(userData()), "my.dat\nname.dat\n");
    EXPECT_EQ(readBytes(folder.playerFile()), kPlayerBytes);
    // The source has mode 0444. A copy that took its permissions along would leave the user with a
    // record that cannot be saved, so the owner's write bit must have been added.
    const auto perms = std::filesystem::status(folder.playerFile()).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
}

TEST_F(Installed, AMissingBundledFileIsReportedAndLeavesNothing)
{
    const ProgramFolder folder = ProgramFolder::withUserData(program(), userData());
    // Each file goes missing in turn, so whichever is copied first, one round fails with the other
    // file already at hand.
    for (const char *missing : {"name.dat", "my.dat"}) {
        SCOPED_TRACE(missing);
        const std::filesystem::path bundled = program() / "dat" / missing;
        // Read before the file is removed, since the second half of the round puts it back.
        const std::string kept = readBytes(bundled);
        std::filesystem::remove(bundled);
        try {
            folders::seedUserData(folder);
            ADD_FAILURE() << "no error";
        } catch (const folders::UserDataError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ " + userData().string() + " を用意できません (同梱のﾌｧｲﾙ " + bundled.string()
                          + " がありません)");
        }
        // Neither the user's folder nor a temporary one beside it may remain: a folder left with
        // one file would count as the user's at the next start and never be completed.
        EXPECT_EQ(folderListing(userData().parent_path()), "") << "something was made";

        // With the file back, the next start seeds the folder whole.
        writeBytes(bundled, kept);
        folders::seedUserData(folder);
        EXPECT_EQ(folderListing(userData()), "my.dat\nname.dat\n");
        // The next round needs the folder gone, or the seeding would take it for the user's, do
        // nothing and report no error.
        std::filesystem::remove_all(userData());
    }
}

TEST_F(Installed, ABundledFileThatIsNoPlainFileIsRefusedWithoutWaiting)
{
    const std::filesystem::path bundled = program() / "dat" / "name.dat";
    // The name has to be free before a pipe can be made under it.
    std::filesystem::remove(bundled);
    SKIP_IF_LACKING(lacks::namedPipes);
    PipeFile pipe(bundled);  // a named pipe with no writer
    if (!pipe.made())
        GTEST_SKIP() << "named pipes are made with POSIX calls";
    const ProgramFolder folder = ProgramFolder::withUserData(program(), userData());
    EXPECT_THROW(folders::seedUserData(folder), folders::UserDataError);
    EXPECT_FALSE(pipe.waitedOn()) << "the copy waited on the pipe";
    EXPECT_EQ(folderListing(userData().parent_path()), "") << "something was left";
}

TEST_F(Installed, AnEmptyFolderIsSeededAndAnyOtherIsTheUsers)
{
    const ProgramFolder folder = ProgramFolder::withUserData(program(), userData());
    struct Case {
        const char *name;
        // One entry of any name is enough to make the folder the user's. Even with my.dat alone,
        // name.dat is not added.
        std::vector<std::pair<const char *, const char *>> files;  // the folder's files before the start
        const char *listing;  // and after it
    };
    const Case cases[] = {
        {"an empty folder, as earlier versions left it", {}, "my.dat\nname.dat\n"},
        {"only the user's record", {{"my.dat", "the user's own"}}, "my.dat\n"},
        {"a file of the user's", {{"notes.txt", "mine"}}, "notes.txt\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(userData());
        std::filesystem::create_directories(userData());
        for (const auto &[name, bytes] : c.files)
            writeBytes(userData() / name, bytes);
        folders::seedUserData(folder);
        EXPECT_EQ(folderListing(userData()), c.listing);
        // What was there before must keep its bytes, not just its name; the empty folder has
        // nothing to check.
        for (const auto &[name, bytes] : c.files)
            EXPECT_EQ(readBytes(userData() / name), bytes);
    }
}

// Where the user's folder cannot be made or filled, the reader is told which
// folder and why, in the program's words, and nothing is left half made.
TEST_F(Installed, ASeedThatCannotBeWrittenNamesTheFolderAndTheReason)
{
    struct Case {
        const char *name;
        // Returns the data home to seed under, or an empty path when the mount it needs cannot be
        // had.
        std::function<std::filesystem::path(const std::filesystem::path &)> dataHome;  // given a scratch folder
        const char *reason;
    };
    // Declared ahead of the lambdas that refer to it, and holding the mounts until the test ends,
    // so that the paths handed out stay usable.
    std::vector<std::unique_ptr<TmpfsMount>> mounts;
    const auto mounted = [&](std::size_t bytes, bool readOnly) {
        // Kept even when mounting fails, so that the loop can ask the last one for its reason.
        mounts.push_back(std::make_unique<TmpfsMount>(bytes));
        if (!mounts.back()->mounted())
            return std::filesystem::path();
        if (readOnly)
            mounts.back()->makeReadOnly();
        return mounts.back()->path();
    };
    const Case cases[] = {
        {"the data home is a file",
         [](const std::filesystem::path &scratch) {
             // The home itself is a file, so "share" cannot be made below it.
             writeBytes(scratch / "file", "x");
             return scratch / "file";
         },
         "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
        {"a read-only data home", [&](const std::filesystem::path &) { return mounted(64 * 1024, true); },
         "読み取り専用のﾃﾞｨｽｸです"},
        // Room for the folders, none for the record.
        {"a full disk", [&](const std::filesystem::path &) { return mounted(4096, false); }, "ﾃﾞｨｽｸがいっぱいです"},
    };
    // 65536 bytes, sixteen times the 4096 of the small disk, so the record cannot fit there
    // whatever the folders take.
    writeBytes(program() / "dat" / "my.dat", std::string(64 * 1024, '0'));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder scratch;
        const std::filesystem::path home = c.dataHome(scratch.path());
        // Only this case is passed over. GTEST_SKIP would end the whole test, and with it the
        // cases that need no mount.
        if (home.empty()) {
            std::cout << "skipped (" << c.name << "): " << mounts.back()->why() << "\n";
            continue;
        }
        // Two levels that do not exist yet, so the seeding has to make the parent as well as the
        // folder.
        const std::filesystem::path target = home / "share" / "mokemoke";
        try {
            folders::seedUserData(ProgramFolder::withUserData(program(), target));
            ADD_FAILURE() << "no error";
        } catch (const folders::UserDataError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ " + target.string() + " を用意できません (" + c.reason + ")")
                << e.code().message();
        }
        std::error_code notAFolder;
        // Where the home is a file there is no "share" to list, and the error_code form answers
        // false instead of throwing. A parent that was made may stay, but it must be empty.
        if (std::filesystem::is_directory(home / "share", notAFolder)) {
            EXPECT_EQ(folderListing(home / "share"), "") << "something was left half made";
        }
    }
}

// The user's folder itself a file, or a link that leads nowhere: the start
// names the folder and what is wrong, and leaves it as it is.
TEST_F(Installed, SomethingElseInTheFoldersPlaceIsNamed)
{
    const struct {
        const char *name;
        // Puts the wrong thing at target, whose parent exists by then. The lambdas capture
        // nothing, which is what lets them convert to a plain function pointer.
        void (*make)(const std::filesystem::path &target);
        const char *reason;
    } cases[] = {
        {"a plain file", [](const std::filesystem::path &t) { writeBytes(t, "mine"); },
         "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
#ifndef _WIN32  // MinGW's library makes no symbolic links
        {"a link that leads nowhere",
         [](const std::filesystem::path &t) { std::filesystem::create_symlink("gone", t); }, "ﾌｫﾙﾀﾞが見つかりません"},
        {"a link to a file",
         [](const std::filesystem::path &t) {
             // A relative link is followed from the folder it lies in, so the file has to be
             // written beside the link.
             writeBytes(t.parent_path() / "file", "mine");
             std::filesystem::create_symlink("file", t);
         },
         "ﾌｫﾙﾀﾞのあるべき所にﾌｧｲﾙがあります"},
#endif
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the parent and not just the target, because a case may leave a second file there.
        // A link is removed itself, not what it leads to.
        std::filesystem::remove_all(userData().parent_path());
        std::filesystem::create_directories(userData().parent_path());
        c.make(userData());
        // Listed after the case is set up, so it includes the thing in the folder's place. The
        // same listing afterwards shows that it was not removed and that nothing was added beside
        // it.
        const std::string before = folderListing(userData().parent_path());
        try {
            folders::seedUserData(ProgramFolder::withUserData(program(), userData()));
            ADD_FAILURE() << "no error";
        } catch (const folders::UserDataError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "ﾌﾟﾚｲﾔｰﾃﾞｰﾀのﾌｫﾙﾀﾞ " + userData().string() + " を用意できません (" + c.reason + ")");
        }
        EXPECT_EQ(folderListing(userData().parent_path()), before);
    }
}

}  // namespace
