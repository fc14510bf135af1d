// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/inouterror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "playerdata/systemerror.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

using namespace playerdata;

namespace {

TEST(InOutError, CarriesTheCodeAndItsMessage)
{
    // The first seven codes have a text of their own; the others, 112, 1 and -3, fall back to a
    // general text with the number in it, where a negative code keeps its sign.
    const std::pair<int, std::string> cases[] = {
        {2, "ﾌｧｲﾙが見つかりません"},
        {3, "不正なﾌｧｲﾙ名です"},
        {4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
        {5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {100, "ﾌｧｲﾙの末尾以降を読み込みました"},
        {101, "ﾃﾞｨｽｸがいっぱいです"},
        {106, "入力値が数値ではありません"},
        {112, "I/O ｴﾗｰ (112)"},
        {1, "I/O ｴﾗｰ (1)"},
        {-3, "I/O ｴﾗｰ (-3)"},
    };
    for (const auto &[code, message] : cases) {
        SCOPED_TRACE(code);
        const InOutError error(code);
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.what(), message);
        EXPECT_EQ(InOutError::messageFor(code), message);
    }
}

// The escapes spell out the bytes, so this holds whatever character set the compiler assumes for
// the source, which the literals in the test above cannot show.
TEST(InOutError, MessagesAreTheKnownUtf8Bytes)
{
    // ﾌ is U+FF8C, a half-width katakana: three bytes in UTF-8.
    EXPECT_EQ(InOutError(2).what(),
              std::string("\xEF\xBE\x8C\xEF\xBD\xA7\xEF\xBD\xB2\xEF\xBE\x99"
                          "\xE3\x81\x8C\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x8B"
                          "\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93"));
}

#ifndef _WIN32
TEST(SystemError, PosixErrorsBecomeTheProgramsCodes)
{
    TempFolder folder;
    const auto inFolder = folder.path() / "my.dat";
    // The dat folder is never created. ENOENT alone does not say whether the file or its folder is
    // missing, so the mapping also needs the path: 2 when the parent folder exists, 3 when it does
    // not.
    const auto inMissingFolder = folder.path() / "dat" / "my.dat";
    writeBytes(folder.path() / "file", "x");
    const auto underAFile = folder.path() / "file" / "my.dat";
    struct Case {
        const char *what;
        int error;
        std::filesystem::path file;
        int code;
    };
    // EIO is 5 on Linux, the same number as the code for access denied, so it needs a mapping of
    // its own; EBADF has none and passes through unchanged. A full disk becomes 112, one of the
    // codes shown with the general text above.
    const Case cases[] = {
        {"missing file", ENOENT, inFolder, 2},
        {"missing folder", ENOENT, inMissingFolder, 3},
        {"a file where a folder should be", ENOTDIR, underAFile, 3},
        {"too many open files in the program", EMFILE, inFolder, 4},
        {"too many open files in the system", ENFILE, inFolder, 4},
        {"access denied", EACCES, inFolder, 5},
        {"not permitted", EPERM, inFolder, 5},
        {"read-only file system", EROFS, inFolder, 5},
        {"a folder opened as a file", EISDIR, inFolder, 5},
        {"name too long", ENAMETOOLONG, inFolder, 3},
        {"disk full", ENOSPC, inFolder, 112},
        {"quota exceeded", EDQUOT, inFolder, 112},
        {"device error, not to be read as access denied", EIO, inFolder, 1117},
        {"anything else keeps its own code", EBADF, inFolder, EBADF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ioCodeFromSystem(c.error, c.file), c.code);
        EXPECT_EQ(systemIoError(c.error, c.file).code(), c.code);
    }
}
#endif

}  // namespace
