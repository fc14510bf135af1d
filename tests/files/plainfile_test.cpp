// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Opening one of the program's files: a plain file is read whole; anything
// else under the name is refused with a reason, at once.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"
#include "tests/support/pipefile.h"
#include "files/fileerror.h"
#include "files/pathtext.h"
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

// A wave's header first, then as much as it says: the reads add up, into a
// vector of bytes as into a string, and stop at the end of the file.
TEST(PlainFile, ReadsAppendUpToAGivenTotal)
{
    TempFolder folder;
    const std::string wave("RIFF\x04\0\0\0WAVEdata", 16);
    writeBytes(folder.path() / "a.wav", wave);
    files::PlainFile file(folder.path() / "a.wav");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(file.appendUpTo(bytes, 4));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "RIFF");
    ASSERT_TRUE(file.appendUpTo(bytes, 12));
    EXPECT_EQ(bytes.size(), 12u);
    ASSERT_TRUE(file.appendUpTo(bytes, 1000));  // past the end: what there is
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), wave);
}

TEST(SmallFile, IsReadWholeOrIsMissingOrNamesWhatWasWrong)
{
    TempFolder folder;
    writeBytes(folder.path() / "descriptions.txt", "00.bmp\tA brick.\n");
    writeBytes(folder.path() / "large.txt", std::string(17, 'x'));
    std::filesystem::create_directory(folder.path() / "a folder");
    struct Case {
        const char *name;
        std::filesystem::path file;
        std::optional<std::string> bytes;  // read, or missing
        std::string error;  // the whole message, when it cannot be had
    };
    const std::string at = files::utf8Text(folder.path());
    const Case cases[] = {
        {"a plain file", folder.path() / "descriptions.txt", "00.bmp\tA brick.\n", ""},
        {"no file", folder.path() / "none.txt", std::nullopt, ""},
        {"no folder", folder.path() / "none" / "descriptions.txt", std::nullopt, ""},
        {"a folder", folder.path() / "a folder", std::nullopt,
         "cannot read " + at + "/a folder: it is not a plain file"},
        {"too large", folder.path() / "large.txt", std::nullopt,
         "cannot read " + at + "/large.txt: it is 17 bytes, more than the 16 it may be"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(files::readSmallFile(c.file, 16), c.bytes);
            EXPECT_EQ(c.error, "") << "read though it cannot be";
        } catch (const files::FileError &e) {
#ifndef _WIN32  // Windows spells the folder's separator its own way
            EXPECT_EQ(e.what(), c.error);
#endif
            EXPECT_EQ(e.file(), c.file);
            EXPECT_FALSE(c.error.empty()) << e.what();
        }
    }
}

// The system's number stays beside the words, for callers with codes of their
// own (the player data's). A name longer than a file system takes cannot be
// opened, by any user, and is no missing file either.
TEST(SmallFile, AFileThatCannotBeOpenedKeepsTheSystemsError)
{
    TempFolder folder;
    const std::filesystem::path file = folder.path() / std::string(300, 'm');
    files::PlainFile probe(file);
    if (probe.isOpen() || probe.missing())
        GTEST_SKIP() << "this system takes a name too long for a missing file";
    try {
        files::readSmallFile(file, 16);
        ADD_FAILURE() << "read though it cannot be opened";
    } catch (const files::FileError &e) {
        EXPECT_EQ(e.systemError(), probe.systemError());
        EXPECT_EQ(e.doing(), "open");
        EXPECT_EQ(std::string(e.what()), "cannot open " + files::utf8Text(file) + ": " + probe.why());
    }
}
