// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "uniquename.h"

// Checks generated sibling names by their shape and by their differing from each other, since
// random digits leave no fixed value to expect; the target itself is never created.
TEST(UniqueName, ASiblingIsTheTargetsNameMarkerDigitsAndEnd)
{
    const std::filesystem::path target = std::filesystem::path("dat") / "my.dat";
    const std::regex shape(R"(my\.dat\.mokemoke-save-[0-9a-f]{16}\.tmp)");
    std::set<std::filesystem::path> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::filesystem::path name = folders::uniqueSibling(target, ".mokemoke-save-", ".tmp");
        EXPECT_EQ(name.parent_path(), target.parent_path());
        EXPECT_TRUE(std::regex_match(name.filename().string(), shape)) << name;
        seen.insert(name);
    }
    // The set drops duplicates, so a single repeated name would leave 999.
    EXPECT_EQ(seen.size(), 1000u) << "two names alike";
}

TEST(UniqueName, LongRunsOfDigitsKeepChanging)
{
    // Past the 16 digits of one random draw, the digits are not a repeat.
    const std::string digits = folders::randomHexDigits(40);
    ASSERT_EQ(digits.size(), 40u);
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Compares digits 0 to 15 with 16 to 31: one draw used over again would make the two halves
    // equal.
    EXPECT_NE(digits.substr(0, 16), digits.substr(16, 16));
}
