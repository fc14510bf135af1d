// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/newfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"
#include "tests/support/tmpfsmount.h"

using files::NewFile;

namespace {

// Bytes of every value, more than the system takes in one call on some
// file systems, so that a write cut into pieces shows.
std::string manyBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(NewFile, WritesEveryByteInPiecesAndKeepsThemOnCommit)
{
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "my.dat";
    const std::string first = manyBytes(3 * 1024 * 1024 + 17);
    const std::string second("\r\n\x81\x9a\0end", 8);  // a zero byte is data too
    NewFile made(file);
    ASSERT_TRUE(made.isOpen()) << made.error();
    EXPECT_TRUE(made.write(first));
    EXPECT_TRUE(made.write(""));
    EXPECT_TRUE(made.write(second));
    EXPECT_TRUE(made.commit()) << made.error();
    EXPECT_FALSE(made.isOpen());
    EXPECT_EQ(readBytes(file), first + second);
}

TEST(NewFile, RefusesANameThatIsTakenOrAFolderThatIsNot)
{
    TempFolder folder;
    writeBytes(folder.path() / "taken.dat", "the user's own");
    struct Case {
        const char *name;
        std::filesystem::path file;
        int error;
        std::optional<std::string> after;  // what lies under the name afterwards
    };
    const Case cases[] = {
        {"a taken name is never written over", folder.path() / "taken.dat", EEXIST, "the user's own"},
        {"a folder that is not there", folder.path() / "none" / "my.dat", ENOENT, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewFile made(c.file);
        EXPECT_FALSE(made.isOpen());
        EXPECT_EQ(made.error(), c.error);
        // Nothing is left to write to, and saying so is no crash.
        EXPECT_FALSE(made.write("x"));
        EXPECT_FALSE(made.commit());
        EXPECT_EQ(bytesIfAny(c.file), c.after);
    }
}

TEST(NewFile, AFileGivenUpIsClosedAsItStands)
{
    TempFolder folder;
    const std::filesystem::path file = folder.path() / "my.dat";
    {
        NewFile made(file);
        ASSERT_TRUE(made.write("half"));
        NewFile moved = std::move(made);
        EXPECT_FALSE(made.isOpen());
        EXPECT_TRUE(moved.isOpen());
    }
    EXPECT_EQ(bytesIfAny(file), "half");
    // Closed: the caller that gives it up can remove it (Windows refuses an open file).
    EXPECT_TRUE(std::filesystem::remove(file));
}

// A full disk shows in a write or in the commit, where the data goes to the
// disk; it is told as such, not as a plain input/output error.
TEST(NewFile, AFullDiskIsToldByItsName)
{
    TmpfsMount disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    NewFile made(disk.path() / "my.dat");
    ASSERT_TRUE(made.isOpen()) << made.error();
    const bool written = made.write(manyBytes(256 * 1024)) && made.commit();
    EXPECT_FALSE(written);
    EXPECT_EQ(made.error(), ENOSPC);
}

}  // namespace
