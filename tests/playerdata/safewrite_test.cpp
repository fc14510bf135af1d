// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// What a save keeps of the file it replaces, and what it clears away of the
// saves before it that were cut short.

#include "files/safewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "tests/playerdata/expectedfiles.h"
#include "tests/playerdata/faultyfileaccess.h"
#include "playerdata/playerdata.h"
#include "folders/programfolder.h"
#include "tests/support/buildlacks.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace playerdata;

namespace {

class SafeSave : public ::testing::Test {
protected:
    std::filesystem::path program() const { return m_folder.path(); }
    std::filesystem::path dat() const { return m_folder.path() / "dat"; }
    folders::ProgramFolder folder() const { return folders::ProgramFolder::portable(program()); }
    std::filesystem::path myDat() const { return dat() / "my.dat"; }
    std::filesystem::path results() const { return m_folder.path() / std::filesystem::path(u8"成績.txt"); }

    void SetUp() override { std::filesystem::create_directory(dat()); }

    static PlayerData resetData()
    {
        PlayerData data{};
        applyGameDefaults(data.record);
        return data;
    }

private:
    TempFolder m_folder;
};

std::string listingOf(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto &name : names)
        listing += name + "\n";
    return listing;
}

#ifndef _WIN32

// A group other than this process's own that it may give its files, if any.
std::optional<gid_t> anotherGroup()
{
    if (::geteuid() == 0)
        return 4242;  // any group will do for root, even one without a name
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t group : groups)
        if (group != ::getegid())
            return group;
    return std::nullopt;
}

struct stat statusOf(const std::filesystem::path &file)
{
    struct stat status { };
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status;
}

struct AccessCase {
    const char *what;
    std::optional<mode_t> oldMode;  // none: there is no old file
    mode_t umask;
    mode_t expected;
};

TEST_F(SafeSave, TheNewFilesKeepTheOldOnesPermissionsAndGroup)
{
    const AccessCase cases[] = {
        {"a private file stays private", 0600, 022, 0600},
        {"the group may read", 0640, 022, 0640},
        {"others may read, the group may not", 0604, 022, 0604},
        {"writable by all, whatever the umask", 0666, 077, 0666},
        {"no old file: the umask shapes the new one", std::nullopt, 027, 0640},
    };
    const std::optional<gid_t> group = anotherGroup();
    bool umaskCaseLeftOut = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.oldMode && lacks::umask) {
            umaskCaseLeftOut = true;
            continue;
        }
        for (const auto &file : {myDat(), results()}) {
            std::filesystem::remove(file);
            if (!c.oldMode)
                continue;
            writeBytes(file, "old\r\n");
            ASSERT_EQ(::chmod(file.c_str(), *c.oldMode), 0);
            if (group) {
                ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *group), 0);
            }
        }
        const mode_t usualMask = ::umask(c.umask);
        savePlayerData(folder(), resetData());
        ::umask(usualMask);

        EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
        for (const auto &file : {myDat(), results()}) {
            SCOPED_TRACE(file.filename().string());
            const struct stat status = statusOf(file);
            EXPECT_EQ(status.st_mode & 07777, c.expected);
            const gid_t expectedGroup = c.oldMode && group ? *group : ::getegid();
            EXPECT_EQ(status.st_gid, expectedGroup);
        }
    }
    if (!group)
        std::cout << "This user is in no second group: only the permissions were checked.\n";
    if (umaskCaseLeftOut)
        GTEST_SKIP() << "the cases with an old file were checked; the one without was not: " << lacks::umask;
}

#endif

#ifndef _WIN32

// my.dat or 成績.txt kept elsewhere (a synced folder) and linked into place:
// the save writes through the link and leaves it a link.
TEST_F(SafeSave, ALinkedFileIsWrittenThroughAndStaysALink)
{
    struct Case {
        const char *what;
        bool relative;
        bool chained;  // a link to a link
        bool targetExists;  // a link that leads nowhere yet gets its file
    };
    const Case cases[] = {
        {"an absolute link", false, false, true},
        {"a relative link", true, false, true},
        {"a link to a link", true, true, true},
        {"a link to a file not yet there", false, false, false},
    };
    const TempFolder synced;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &link : {myDat(), results()}) {
            const std::filesystem::path real = synced.path() / ("real-" + link.filename().string());
            std::filesystem::remove(real);
            std::filesystem::remove(link);
            if (c.targetExists)
                writeBytes(real, "the old data in the synced folder\r\n");
            std::filesystem::path leadsTo = real;
            if (c.relative)
                leadsTo = std::filesystem::relative(real, link.parent_path());
            if (c.chained) {
                const std::filesystem::path middle = synced.path() / ("middle-" + link.filename().string());
                std::filesystem::remove(middle);
                std::filesystem::create_symlink(real.filename(), middle);
                leadsTo = std::filesystem::relative(middle, link.parent_path());
            }
            std::filesystem::create_symlink(leadsTo, link);
        }

        savePlayerData(folder(), resetData());

        for (const auto &[link, bytes] :
             {std::pair{myDat(), crlfFile(resetFileLines())}, std::pair{results(), kResultsFileBytes}}) {
            SCOPED_TRACE(link.filename().string());
            ASSERT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link))) << "the link was replaced";
            EXPECT_EQ(readBytes(synced.path() / ("real-" + link.filename().string())), bytes);
        }
        // No temporary stays behind, on either side of the links.
        EXPECT_EQ(folderListing(dat()), "my.dat\n");
        for (const auto &entry : std::filesystem::directory_iterator(synced.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(SafeSave, LinksInALoopAreAnErrorAndWriteNothing)
{
    std::filesystem::create_symlink("my.dat.other", myDat());
    std::filesystem::create_symlink("my.dat", dat() / "my.dat.other");
    try {
        savePlayerData(folder(), resetData());
        ADD_FAILURE() << "no error";
    } catch (const InOutError &e) {
        EXPECT_EQ(e.code(), ELOOP) << e.detail();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(myDat())));
    EXPECT_EQ(folderListing(dat()), "my.dat\nmy.dat.other\n");
    EXPECT_FALSE(std::filesystem::exists(results()));
}

#endif

// A my.dat that was not read to its end holds data that the program never
// saw: its bytes are kept beside it before a save writes over it.
TEST_F(SafeSave, AFileNotReadWholeIsKeptBeforeItIsReplaced)
{
    const std::string unread = "name\r\n12x\r\n3\r\n";
    {
        SCOPED_TRACE("kept in a file of its own, never over an earlier one");
        writeBytes(myDat(), unread);
        writeBytes(dat() / "my.dat.unread-1", "an earlier kept copy");
        PlayerFileState state;
        savePlayerData(folder(), resetData(), state);
        EXPECT_EQ(state.keptCopy, dat() / "my.dat.unread-2");
        EXPECT_EQ(bytesIfAny(dat() / "my.dat.unread-2"), unread);
        EXPECT_EQ(readBytes(dat() / "my.dat.unread-1"), "an earlier kept copy");
        EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
        EXPECT_TRUE(state.readWhole) << "the file written is the program's own";
        // The next save has nothing unread to keep.
        savePlayerData(folder(), resetData(), state);
        EXPECT_TRUE(state.keptCopy.empty());
        EXPECT_FALSE(std::filesystem::exists(dat() / "my.dat.unread-3"));
    }
    {
        SCOPED_TRACE("no file: nothing to keep");
        std::filesystem::remove(myDat());
        PlayerFileState state;
        savePlayerData(folder(), resetData(), state);
        EXPECT_TRUE(state.keptCopy.empty());
        EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
    }
    {
        SCOPED_TRACE("what loading tells");
        PlayerFileState state;
        auto data = std::make_unique<PlayerData>();
        writeBytes(dat() / "name.dat", "");
        writeBytes(myDat(), unread);
        EXPECT_THROW(loadPlayerData(folder(), *data, state), InOutError);
        EXPECT_FALSE(state.readWhole);
        writeBytes(myDat(), crlfFile(resetFileLines()) + "a line after the last\r\n");
        loadPlayerData(folder(), *data, state);
        EXPECT_FALSE(state.readWhole) << "a line after the last one went unread";
        writeBytes(myDat(), crlfFile(resetFileLines()));
        loadPlayerData(folder(), *data, state);
        EXPECT_TRUE(state.readWhole);
        std::filesystem::remove(dat() / "name.dat");
        EXPECT_THROW(loadPlayerData(folder(), *data, state), InOutError);
        EXPECT_TRUE(state.readWhole) << "my.dat was read whole before name.dat failed";
    }
}

#ifndef _WIN32

// Where the file system has no links (FAT, a browser page's; run so by a
// test of its own that loads a stand-in for link()): the kept copy still
// takes a free name, never an earlier copy's, and leaves nothing else.
using SafeSaveWithoutLinks = SafeSave;

TEST_F(SafeSaveWithoutLinks, AKeptCopyFindsItsNameWithoutALink)
{
    if (!std::getenv("MOKEMOKE_TEST_WITHOUT_LINKS"))
        GTEST_SKIP() << "run by SafeSave.KeptCopiesWhereTheFileSystemHasNoLinks";
    writeBytes(dat() / "a", "");
    ASSERT_NE(::link((dat() / "a").c_str(), (dat() / "b").c_str()), 0) << "links are still made here";
    EXPECT_EQ(errno, EPERM);
    std::filesystem::remove(dat() / "a");

    const std::string unread = "name\r\n12x\r\n3\r\n";
    writeBytes(myDat(), unread);
    writeBytes(dat() / "my.dat.unread-1", "an earlier kept copy");
    PlayerFileState state;
    savePlayerData(folder(), resetData(), state);
    EXPECT_EQ(state.keptCopy, dat() / "my.dat.unread-2");
    EXPECT_EQ(bytesIfAny(dat() / "my.dat.unread-2"), unread);
    EXPECT_EQ(readBytes(dat() / "my.dat.unread-1"), "an earlier kept copy");
    EXPECT_EQ(folderListing(dat()), "my.dat\nmy.dat.unread-1\nmy.dat.unread-2\n");
}

// my.dat linked to a file whose name is as long as a name may be, or nearly:
// the temporary file and the kept copy get names that fit beside it, so a
// reset works there as anywhere, and ends.
TEST_F(SafeSave, AFileWithTheLongestNameIsSavedAndKept)
{
    std::string threeByteName;
    while (threeByteName.size() + 3 <= 255)
        threeByteName += "\xe3\x81\x82";  // あ, 85 times: 255 bytes
    struct Case {
        const char *what;
        std::string name;
        bool readWhole;
    };
    const Case cases[] = {
        {"248 bytes, not read whole", std::string(248, 'm'), false},
        {"240 bytes, read whole", std::string(240, 'm'), true},
        {"255 bytes, not read whole", std::string(255, 'm'), false},
        {"255 bytes of three-byte characters, not read whole", threeByteName, false},
    };
    const std::string unread = "name\r\n12\r\nnot a number\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder synced;
        const std::filesystem::path real = synced.path() / c.name;
        writeBytes(real, unread);
        std::filesystem::remove(myDat());
        std::filesystem::create_symlink(real, myDat());

        PlayerFileState state;
        state.readWhole = c.readWhole;
        savePlayerData(folder(), resetData(), state);

        EXPECT_EQ(readBytes(real), crlfFile(resetFileLines()));
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(myDat())));
        if (c.readWhole) {
            EXPECT_TRUE(state.keptCopy.empty());
            EXPECT_EQ(folderListing(synced.path()), c.name + "\n");
            continue;
        }
        ASSERT_FALSE(state.keptCopy.empty());
        EXPECT_EQ(state.keptCopy.parent_path(), synced.path());
        EXPECT_EQ(readBytes(state.keptCopy), unread);
        const std::string keptName = state.keptCopy.filename().string();
        EXPECT_LE(keptName.size(), 255u);
        ASSERT_TRUE(keptName.ends_with(".unread-1")) << keptName;
        const std::string stem = keptName.substr(0, keptName.size() - 9);
        EXPECT_TRUE(c.name.starts_with(stem)) << "the kept copy's name begins as the file's";
        EXPECT_EQ(stem.size() % 3, c.name[0] == 'm' ? stem.size() % 3 : 0u) << "a character cut in two";
        EXPECT_EQ(folderListing(synced.path()), listingOf({c.name, keptName})) << "a temporary left behind";
    }
}

#endif

// Two copies of the program that both read a my.dat with unread lines: once
// the first has saved, my.dat is a file the program wrote, whole; the
// second's save writes over it without keeping it as an unread copy.
TEST_F(SafeSave, AFileThatReadsWholeByNowIsNotKept)
{
    writeBytes(myDat(), crlfFile(resetFileLines()));
    PlayerFileState state;
    state.readWhole = false;
    savePlayerData(folder(), resetData(), state);
    EXPECT_TRUE(state.keptCopy.empty());
    EXPECT_EQ(folderListing(dat()), "my.dat\n");
}

// A my.dat of absurd size (its lines, then zeros) is kept whole, and passes
// through memory a piece at a time.
TEST_F(SafeSave, AHugeFileIsKeptAPieceAtATime)
{
    constexpr std::uintmax_t kHuge = 64u * 1024u * 1024u;
    writeBytes(myDat(), crlfFile(resetFileLines()));
    std::filesystem::resize_file(myDat(), kHuge);  // sparse where the system allows
    FaultyFileAccess files;
    PlayerFileState state;
    savePlayerData(folder(), resetData(), state, files);
    ASSERT_FALSE(state.keptCopy.empty());
    EXPECT_EQ(std::filesystem::file_size(state.keptCopy), kHuge);
    EXPECT_LE(files.largestWrite, 1024u * 1024u);
    EXPECT_LT(files.bytesRead[myDat()], kHuge + 1024u * 1024u) << "read once to copy it, and only its lines besides";
    EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
}

// A copy kept of an unread my.dat that cannot take its name stops the save
// before my.dat is touched, says why, and leaves no temporary behind.
TEST_F(SafeSave, AKeptCopyThatCannotTakeItsNameStopsTheSave)
{
    const std::string unread = "name\r\n12x\r\n3\r\n";
    writeBytes(myDat(), unread);
    FaultyFileAccess files;
    files.placeError = kSystemDiskFull;
    PlayerFileState state;
    try {
        savePlayerData(folder(), resetData(), state, files);
        ADD_FAILURE() << "saved though the copy could not be kept";
    } catch (const SaveError &e) {
        EXPECT_EQ(e.code(), 112);
        EXPECT_EQ(e.file(), myDat());
        EXPECT_FALSE(e.playerFileWritten());
    }
    EXPECT_FALSE(state.readWhole);
    EXPECT_TRUE(state.keptCopy.empty());
    EXPECT_EQ(readBytes(myDat()), unread);
    EXPECT_EQ(folderListing(dat()), "my.dat\n");
    EXPECT_FALSE(std::filesystem::exists(results()));
}

TEST_F(SafeSave, AFileThatCannotBeKeptIsNotWrittenOver)
{
    // A folder where my.dat should be: nothing can read it to keep it.
    std::filesystem::create_directory(myDat());
    writeBytes(myDat() / "inside", "a user's file");
    PlayerFileState state;
    EXPECT_THROW(savePlayerData(folder(), resetData(), state), InOutError);
    EXPECT_EQ(readBytes(myDat() / "inside"), "a user's file");
    EXPECT_FALSE(std::filesystem::exists(results()));
    EXPECT_FALSE(state.readWhole);
}

// Saves cut short as by kill -9: each temporary was written in part and then
// given up without being removed.
std::vector<std::string> interruptedSaves(const std::vector<std::filesystem::path> &targets)
{
    std::vector<std::unique_ptr<files::OutputFile>> running;
    for (const auto &target : targets) {
        running.push_back(FileAccess::real().createTemporary(target));
        running.back()->write(std::string(5000, '7'));
    }
    std::vector<std::string> names;
    for (const auto &file : running)
        names.push_back(file->path().filename().string());
    return names;  // every one closed here and left where it is
}

TEST_F(SafeSave, RemovesWhatInterruptedSavesLeftAndNothingElse)
{
    const std::vector<std::string> leftovers = interruptedSaves({myDat(), myDat(), results()});
    ASSERT_EQ(leftovers.size(), 3u);
    EXPECT_TRUE(leftovers[0].starts_with("my.dat.")) << leftovers[0];
    writeBytes(dat() / "my.dat.mokemoke-save-0123456789abcdef.tmp", "the pattern, made by hand");

    // Names near the pattern, and entries of the pattern that are no plain file.
    std::vector<std::string> others = {
        "my.dat.tmp",
        "my.dat.bak",
        "my.dat.0123456789abcdef.tmp",
        "my.dat.mokemoke-save-0123456789abcde.tmp",
        "my.dat.mokemoke-save-0123456789abcdef0.tmp",
        "my.dat.mokemoke-save-0123456789abcdeg.tmp",
        "my.dat.mokemoke-save-0123456789abcdef.tmp.bak",
        "xmy.dat.mokemoke-save-0123456789abcdef.tmp",
        "name.dat.mokemoke-save-0123456789abcdef.tmp",
    };
    // Where names differ only in case, the pattern's own letters: on a file
    // system that ignores case (Windows) these would be the same file as the
    // hand-made leftover above.
    writeBytes(dat() / "case.probe", "");
    if (!std::filesystem::exists(dat() / "CASE.PROBE"))
        others.insert(others.end(),
                      {"my.dat.mokemoke-save-0123456789ABCDEF.tmp", "my.dat.mokemoke-save-0123456789abcdef.TMP"});
    std::filesystem::remove(dat() / "case.probe");
    for (const auto &name : others)
        writeBytes(dat() / name, "a user's file");
    const std::string folderName = "my.dat.mokemoke-save-1111111111111111.tmp";
    std::filesystem::create_directory(dat() / folderName);
    writeBytes(dat() / folderName / "inside", "a user's file");
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {folderName, "my.dat"});
    // MinGW's library makes no symbolic links (ENOSYS): there the case goes
    // without one.
    const std::string link = "my.dat.mokemoke-save-2222222222222222.tmp";
    std::error_code noLinks;
    std::filesystem::create_symlink("my.dat.bak", dat() / link, noLinks);
    if (noLinks)
        ASSERT_EQ(noLinks, std::errc::function_not_supported) << noLinks.message();
    else
        expected.push_back(link);

    savePlayerData(folder(), resetData());

    EXPECT_EQ(folderListing(dat()), listingOf(expected));
    EXPECT_EQ(folderListing(program()), listingOf({"dat", results().filename().string()}));
    EXPECT_EQ(readBytes(dat() / "my.dat.bak"), "a user's file");  // what a link would point to
    EXPECT_EQ(readBytes(dat() / folderName / "inside"), "a user's file");
    EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
}

// Two copies of the program saving at once: neither takes the other's
// temporary file for a leftover.
TEST_F(SafeSave, ATemporaryThatARunningSaveHoldsIsNoLeftover)
{
    SKIP_IF_LACKING(lacks::fileLocks);
    interruptedSaves({myDat()});
    auto running = FileAccess::real().createTemporary(myDat());
    running->write("the other copy's save");
    const std::filesystem::path runningFile = running->path();

    savePlayerData(folder(), resetData());
    EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
    ASSERT_TRUE(std::filesystem::exists(runningFile));
    running->commit();
    FileAccess::real().replaceFile(runningFile, myDat());
    running.reset();
    EXPECT_EQ(readBytes(myDat()), "the other copy's save");

    // The leftover may wait while another save runs; the next save clears it.
    savePlayerData(folder(), resetData());
    EXPECT_EQ(folderListing(dat()), "my.dat\n");
}

#ifndef _WIN32
// Another program that locks the folder for good cannot hold a save up.
TEST_F(SafeSave, AStrangersLockOnTheFolderDoesNotStopTheSave)
{
    const int lockedFolder = ::open(dat().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lockedFolder, 0);
    ASSERT_EQ(::flock(lockedFolder, LOCK_EX), 0);
    savePlayerData(folder(), resetData());
    ::close(lockedFolder);
    EXPECT_EQ(readBytes(myDat()), crlfFile(resetFileLines()));
    EXPECT_EQ(folderListing(dat()), "my.dat\n");
}
#endif

}  // namespace
