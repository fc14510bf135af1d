// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "files/uniquefd.h"

#include <gtest/gtest.h>

#include "files/plainfile.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

// One owner at a time, and the descriptor closed exactly once: by the last
// owner, by close(), or by whoever it was released to.
TEST(UniqueFd, OneOwnerClosesItOnce)
{
    TempFolder folder;
    writeBytes(folder.path() / "my.dat", "x");
    files::UniqueFd first(files::PlainFile(folder.path() / "my.dat").release());
    ASSERT_TRUE(first.valid());
    const int fd = first.get();

    files::UniqueFd second = std::move(first);
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second.get(), fd);
    files::UniqueFd third;
    third = std::move(second);
    EXPECT_FALSE(second.valid());
    EXPECT_EQ(third.get(), fd);

    EXPECT_TRUE(third.close());
    EXPECT_FALSE(third.valid());
    EXPECT_TRUE(third.close()) << "a second close has nothing to do";
    EXPECT_TRUE(first.close());

    files::UniqueFd given(files::PlainFile(folder.path() / "my.dat").release());
    const int released = given.release();
    EXPECT_GE(released, 0);
    EXPECT_FALSE(given.valid());
    EXPECT_TRUE(files::UniqueFd(released).close()) << "the released descriptor was still open";
}
