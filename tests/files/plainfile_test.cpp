// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Opening one of the program's files: a plain file is read whole; anything
// else under the name is refused with a reason, at once.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/filebytes.h"
#include "tests/support/pipefile.h"
#include "files/plainfile.h"
#include "tests/support/tempfolder.h"

namespace {

std::string readAll(files::PlainFile &file)
{
    std::string bytes;
    char buf[3];  // smaller than the file: the reads follow each other
    for (std::ptrdiff_t n; (n = file.read(buf, sizeof buf)) > 0;)
        bytes.append(buf, std::size_t(n));
    return bytes;
}

}  // namespace

TEST(PlainFile, APlainFileIsReadWholeAndItsSizeKnown)
{
    TempFolder folder;
    const std::string bytes("BM\0\x01 and more", 13);
    writeBytes(folder.path() / "00.bmp", bytes);
    files::PlainFile file(folder.path() / "00.bmp");
    ASSERT_TRUE(file.isOpen()) << file.why();
    EXPECT_EQ(file.size(), bytes.size());
    EXPECT_EQ(readAll(file), bytes);

    // Whole, or cut one byte past a limit so that the caller sees it was longer.
    for (const std::size_t most : {std::size_t(100), bytes.size(), std::size_t(4)}) {
        SCOPED_TRACE(most);
        files::PlainFile again(folder.path() / "00.bmp");
        std::string into = "kept:";
        ASSERT_TRUE(again.readAll(into, most));
        EXPECT_EQ(into, "kept:" + bytes.substr(0, most + 1));
    }
}

TEST(PlainFile, AnythingElseIsRefusedWithItsReason)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "a folder");
    PipeFile pipe(folder.path() / "a pipe");
    struct Case {
        const char *name;
        std::filesystem::path path;
        int error;
        bool notPlain;
    };
    std::vector<Case> cases = {
        {"missing", folder.path() / "missing.wav", ENOENT, false},
        {"a folder", folder.path() / "a folder", EISDIR, true},
        {"in a missing folder", folder.path() / "nowhere" / "my.dat", ENOENT, false},
    };
    if (pipe.made())  // a pipe with no writer: opening it must not wait
        cases.push_back({"a pipe", folder.path() / "a pipe", EACCES, true});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        files::PlainFile file(c.path);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.error(), c.error);
        EXPECT_EQ(file.notPlain(), c.notPlain);
        EXPECT_EQ(file.why() == "it is not a plain file", c.notPlain) << file.why();
        EXPECT_EQ(file.read(nullptr, 0), -1);
    }
    EXPECT_FALSE(pipe.waitedOn());
}

TEST(PlainFile, TheDescriptorCanBeHandedOver)
{
    TempFolder folder;
    writeBytes(folder.path() / "name.dat", "x");
    files::PlainFile file(folder.path() / "name.dat");
    ASSERT_TRUE(file.isOpen());
    files::PlainFile moved(std::move(file));
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(moved.isOpen());
    const int fd = moved.release();
    EXPECT_GE(fd, 0);
    EXPECT_FALSE(moved.isOpen());
#ifdef _WIN32
    _close(fd);
#else
    ::close(fd);
#endif
}
