// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// What a start removes of what saves and seedings that were cut short left
// behind, and what it leaves: anything of another name, and anything a
// running copy of the program still writes.

#include "folders/leftovers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "files/fileaccess.h"
#include "files/folderlock.h"
#include "folders/programfolder.h"
#include "tests/support/buildlacks.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

namespace folders {
namespace {

namespace fs = std::filesystem;

// A portable program folder (dat/my.dat, 成績.txt beside the program) and a
// data home with the user's folder in it, as a start sees them.
class Leftovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(program() / "dat");
        fs::create_directories(userData());
        writeBytes(program() / "dat" / "my.dat", "the player's data");
    }

    fs::path program() const { return root.path() / "program"; }
    fs::path home() const { return root.path() / "share"; }
    fs::path userData() const { return home() / "mokemoke"; }
    ProgramFolder folder() const { return ProgramFolder::portable(program()); }
    fs::path placeOf(const struct Entry &e) const;

    std::set<fs::path> removeNow() const
    {
        const std::vector<fs::path> removed = removeLeftovers(folder(), userData());
        return {removed.begin(), removed.end()};
    }

    TempFolder root;
};

enum class Where {
    Data,  // dat/, beside my.dat
    Program,  // beside 成績.txt
    Home,  // beside the user's data folder
};

enum class Kind {
    File,
    Folder,
    Link,
};

struct Entry {
    Where where;
    const char8_t *name;  // UTF-8 on every system
    Kind kind;
    bool removed;
};

// Without folder locks (Windows) a seeding's folder cannot be told from one
// that another copy is filling: it stays.
#ifdef _WIN32
constexpr bool kSeedingLeftoversGo = false;
#else
constexpr bool kSeedingLeftoversGo = true;
#endif

// The names that saves and seedings give, and every near miss of them. No two
// differ only in case, which some file systems do not tell apart.
constexpr Entry kEntries[] = {
    {Where::Data, u8"my.dat.mokemoke-save-0123456789abcdef.tmp", Kind::File, true},
    {Where::Data, u8"my.dat.mokemoke-save-fedcba9876543210.tmp", Kind::File, true},
    {Where::Program, u8"成績.txt.mokemoke-save-00000000ffffffff.tmp", Kind::File, true},
    {Where::Home, u8"mokemoke.new-00112233aabbccdd", Kind::Folder, kSeedingLeftoversGo},
    // Not the program's own names: someone else's files.
    {Where::Data, u8"my.dat.mokemoke-save-89ABCDEF01234567.tmp", Kind::File, false},
    {Where::Data, u8"my.dat.mokemoke-save-0123.tmp", Kind::File, false},
    {Where::Data, u8"my.dat.mokemoke-save-0123456789abcdef.tmp.old", Kind::File, false},
    {Where::Data, u8"name.dat.mokemoke-save-0123456789abcdef.tmp", Kind::File, false},
    {Where::Data, u8"notes.tmp", Kind::File, false},
    {Where::Program, u8"my.dat.mokemoke-save-0123456789abcdef.tmp", Kind::File, false},
    {Where::Home, u8"mokemoke.new-0011", Kind::Folder, false},
    {Where::Home, u8"mokemoke.new-00112233aabbccdd.old", Kind::Folder, false},
    {Where::Home, u8"other.new-00112233aabbccdd", Kind::Folder, false},
    // The right name on the wrong kind of thing: nothing a save or a
    // seeding makes.
    {Where::Data, u8"my.dat.mokemoke-save-aaaaaaaaaaaaaaaa.tmp", Kind::Folder, false},
    {Where::Home, u8"mokemoke.new-aaaaaaaaaaaaaaaa", Kind::File, false},
#ifndef _WIN32
    {Where::Data, u8"my.dat.mokemoke-save-bbbbbbbbbbbbbbbb.tmp", Kind::Link, false},
    {Where::Home, u8"mokemoke.new-bbbbbbbbbbbbbbbb", Kind::Link, false},
#endif
};

fs::path Leftovers::placeOf(const Entry &e) const
{
    const fs::path folders[] = {program() / "dat", program(), home()};
    return folders[static_cast<int>(e.where)] / fs::path(e.name);
}

TEST_F(Leftovers, OnlyTheProgramsOwnLeftoversAreRemovedAndNamed)
{
    const fs::path target = root.path() / "kept-by-links";
    fs::create_directories(target);
    writeBytes(target / "data", "a link's target");
    std::set<fs::path> expected;
    for (const Entry &e : kEntries) {
        const fs::path at = placeOf(e);
        switch (e.kind) {
        case Kind::File:
            writeBytes(at, "half a save");
            break;
        case Kind::Folder:
            fs::create_directory(at);
            writeBytes(at / "my.dat", "half a seeding");
            break;
        case Kind::Link:
            fs::create_directory_symlink(target, at);
            break;
        }
        if (e.removed)
            expected.insert(at);
    }

    EXPECT_EQ(removeNow(), expected);
    for (const Entry &e : kEntries) {
        SCOPED_TRACE(reinterpret_cast<const char *>(e.name));
        const fs::path at = placeOf(e);
        std::error_code ignored;
        EXPECT_EQ(fs::exists(fs::symlink_status(at, ignored)), !e.removed);
    }
    // What a link led to is never touched, nor the data itself.
    EXPECT_EQ(readBytes(target / "data"), "a link's target");
    EXPECT_EQ(readBytes(program() / "dat" / "my.dat"), "the player's data");
    EXPECT_TRUE(fs::is_directory(userData()));
    // A second start finds nothing more to remove.
    EXPECT_TRUE(removeNow().empty());
}

TEST_F(Leftovers, WithoutAUserDataFolderOnlyTheSavesLeftoversGo)
{
    const fs::path save = program() / "dat" / "my.dat.mokemoke-save-0123456789abcdef.tmp";
    const fs::path seeding = home() / "mokemoke.new-00112233aabbccdd";
    writeBytes(save, "half a save");
    fs::create_directory(seeding);
    const std::vector<fs::path> removed = removeLeftovers(folder(), {});
    EXPECT_EQ(removed, std::vector<fs::path>{save});
    EXPECT_TRUE(fs::exists(seeding));
}

#ifndef _WIN32
// A player file kept elsewhere through a link is saved there: its saves'
// temporaries lie beside the file the link leads to.
TEST_F(Leftovers, TheSavesLeftoversBesideTheFileALinkLeadsToGoToo)
{
    const fs::path synced = root.path() / "synced";
    fs::create_directories(synced);
    writeBytes(synced / "real.dat", "the player's data, synced");
    fs::remove(program() / "dat" / "my.dat");
    fs::create_symlink(synced / "real.dat", program() / "dat" / "my.dat");
    const fs::path leftover = synced / "real.dat.mokemoke-save-0123456789abcdef.tmp";
    writeBytes(leftover, "half a save");

    EXPECT_EQ(removeNow(), std::set<fs::path>{leftover});
    EXPECT_EQ(folderListing(synced), "real.dat\n");
}

// A save in progress in another copy of the program: its temporary, and
// whatever else lies in its folder meanwhile, waits for a start after it.
TEST_F(Leftovers, AFileBeingSavedIsKept)
{
    SKIP_IF_LACKING(lacks::fileLocks);
    const fs::path myDat = program() / "dat" / "my.dat";
    const fs::path leftover = program() / "dat" / "my.dat.mokemoke-save-0123456789abcdef.tmp";
    const fs::path resultsLeftover = program() / "成績.txt.mokemoke-save-0123456789abcdef.tmp";
    std::unique_ptr<files::OutputFile> running = files::FileAccess::real().createTemporary(myDat);
    running->write("the other copy's save");
    const fs::path runningFile = running->path();
    // Left by a copy killed meanwhile (the save removed what lay there as it began).
    writeBytes(leftover, "half a save");
    writeBytes(resultsLeftover, "half a save");

    // The results file's folder is not being written: its leftover goes.
    EXPECT_EQ(removeNow(), std::set<fs::path>{resultsLeftover});
    EXPECT_TRUE(fs::exists(runningFile));
    EXPECT_TRUE(fs::exists(leftover));

    running->commit();
    files::FileAccess::real().replaceFile(runningFile, myDat);
    running.reset();
    EXPECT_EQ(readBytes(myDat), "the other copy's save");
    EXPECT_EQ(removeNow(), std::set<fs::path>{leftover});
    EXPECT_EQ(folderListing(program() / "dat"), "my.dat\n");
}

// A first start in another copy of the program, seeding the user's folder:
// the folder it fills stays.
TEST_F(Leftovers, AFolderBeingSeededIsKept)
{
    SKIP_IF_LACKING(lacks::fileLocks);
    fs::remove(userData());
    const fs::path filling = home() / "mokemoke.new-00112233aabbccdd";
    fs::create_directory(filling);
    writeBytes(filling / "my.dat", "the bundled data, being copied");
    {
        const files::FolderLock seeding = files::FolderLock::shared(home());
        ASSERT_TRUE(seeding.held());
        EXPECT_TRUE(removeNow().empty());
        EXPECT_EQ(readBytes(filling / "my.dat"), "the bundled data, being copied");
    }
    EXPECT_EQ(removeNow(), std::set<fs::path>{filling});
    EXPECT_EQ(folderListing(home()), "");
}
#endif

}  // namespace
}  // namespace folders
