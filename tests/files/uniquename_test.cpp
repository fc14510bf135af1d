// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "files/pathtext.h"
#include "files/uniquename.h"

TEST(UniqueName, ASiblingIsTheTargetsNameMarkerDigitsAndEnd)
{
    const std::filesystem::path target = std::filesystem::path("dat") / "my.dat";
    const std::regex shape(R"(my\.dat\.mokemoke-save-[0-9a-f]{16}\.tmp)");
    std::set<std::filesystem::path> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::filesystem::path name = files::uniqueSibling(target, ".mokemoke-save-", ".tmp");
        EXPECT_EQ(name.parent_path(), target.parent_path());
        EXPECT_TRUE(std::regex_match(name.filename().string(), shape)) << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 1000u) << "two names alike";
}

TEST(UniqueName, LongRunsOfDigitsKeepChanging)
{
    // Past the 16 digits of one random draw, the digits are not a repeat.
    const std::string digits = files::randomHexDigits(40);
    ASSERT_EQ(digits.size(), 40u);
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(digits.substr(0, 16), digits.substr(16, 16));
}

// Any name that fits has siblings that fit: a long one gives up its end, never
// half a character, and the same target gives the same shortened name.
TEST(UniqueName, ASiblingOfALongNameFits)
{
    std::string threeByteName;
    while (threeByteName.size() + 3 <= files::kMostNameUnits)
        threeByteName += "\xe3\x81\x82";  // あ
    // Windows counts a name in UTF-16 units, where あ is one: that name and
    // its suffix fit there whole.
#ifdef _WIN32
    const std::size_t threeByteKept = threeByteName.size();
#else
    const std::size_t threeByteKept = 243;
#endif
    const struct {
        const char *what;
        std::string name;  // UTF-8
        std::size_t kept;  // bytes of the name before ".unread-12"
    } cases[] = {
        {"a short name stays whole", "my.dat", 6},
        {"room for all of it", std::string(245, 'm'), 245},
        {"one byte too many", std::string(246, 'm'), 245},
        {"the longest name", std::string(255, 'm'), 245},
        {"three-byte characters, never cut in two", threeByteName, threeByteKept},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path target =
            std::filesystem::path("dat") / std::u8string(c.name.begin(), c.name.end());
        const std::filesystem::path sibling = files::siblingWithSuffix(target, ".unread-12");
        EXPECT_EQ(sibling.parent_path(), target.parent_path());
        EXPECT_EQ(files::utf8Text(sibling.filename()), c.name.substr(0, c.kept) + ".unread-12");
        EXPECT_EQ(files::siblingWithSuffix(target, ".unread-12"), sibling);
        const std::filesystem::path unique = files::uniqueSibling(target, ".mokemoke-save-", ".tmp").filename();
        EXPECT_LE(unique.native().size(), files::kMostNameUnits);
        const std::string uniqueText = files::utf8Text(unique);
        EXPECT_TRUE(c.name.starts_with(uniqueText.substr(0, std::min(c.name.size(), uniqueText.size() - 35))));
    }
}
