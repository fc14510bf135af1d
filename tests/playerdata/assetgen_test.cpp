// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tools/assetgen/assetgen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/playerdata/expectedfiles.h"
#include "playerdata/playerdata.h"
#include "folders/programfolder.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

using namespace playerdata;

namespace {

// A program folder whose my.dat and name.dat lie straight in `dat`.
folders::ProgramFolder dataIn(const std::filesystem::path &dat)
{
    return folders::ProgramFolder::withUserData(dat, dat);
}

std::vector<std::string> crlfLines(const std::string &bytes)
{
    // Bytes after the last CR LF come back apart from the lines. The check is not fatal, so the
    // caller still gets the complete lines.
    CrlfLines split = splitCrlf(bytes);
    EXPECT_EQ(split.unterminated, "") << "the last line has no CR LF";
    return split.lines;
}

// Whether text is Shift-JIS made of double-byte characters only (kana and
// kanji): a lead byte 81-9F or E0-FC, then a trail byte 40-7E or 80-FC.
bool isDoubleByteShiftJis(const std::string &text)
{
    // An empty name is refused as well: without this the loop would not run and it would pass.
    // With an even size, i + 1 stays within the text.
    if (text.empty() || text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // Plain char may be signed: 0x8d would then be -115 and fall outside each range below.
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        const bool trailOk = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
        if (!leadOk || !trailOk)
            return false;
    }
    return true;
}

TEST(AssetgenPlayerData, WritesTheResetRecordAnd226DistinctNames)
{
    TempFolder dat;
    assetgen::writePlayerData(dataIn(dat.path()));
    EXPECT_EQ(firstDifference(readBytes(dat.path() / "my.dat"), crlfFile(resetFileLines())), "");

    const auto names = crlfLines(readBytes(dat.path() / "name.dat"));
    // Fatal, because names[0] is read next and must exist.
    ASSERT_EQ(names.size(), 226u);
    EXPECT_EQ(names[0], "\x8d\xb2\x93\xa1\x91\xbe\x98\x59");  // 佐藤太郎
    for (const auto &name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isDoubleByteShiftJis(name));
    }
    // A set keeps one of each name, so any duplicate makes it smaller than 226.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 226u);
    // The whole listing is compared, so a temporary file left behind would fail the test too.
    EXPECT_EQ(folderListing(dat.path()), "my.dat\nname.dat\n");
}

TEST(AssetgenPlayerData, NeverOverwritesAnExistingPlayerFile)
{
    TempFolder dat;
    const std::string mine = "a developer's own data\r\n12\r\n";
    // Nothing like a reset file, so its survival shows that being there is enough to protect it,
    // whatever it holds.
    writeBytes(dat.path() / "my.dat", mine);
    // One long run without a line end: a shorter list written over it without cutting the file
    // would leave x's after the last CR LF, which crlfLines reports.
    writeBytes(dat.path() / "name.dat", std::string(10000, 'x'));
    assetgen::writePlayerData(dataIn(dat.path()));
    EXPECT_EQ(readBytes(dat.path() / "my.dat"), mine);
    EXPECT_EQ(crlfLines(readBytes(dat.path() / "name.dat")).size(), 226u);  // the name list is ours to renew
}

TEST(AssetgenPlayerData, TheProgramLoadsWhatItWrites)
{
    TempFolder dat;
    assetgen::writePlayerData(dataIn(dat.path()));
    PlayerData data{};
    loadPlayerData(dataIn(dat.path()), data);
    PlayerData reset{};
    applyGameDefaults(reset.record);
    EXPECT_TRUE(data.record == reset.record);
    // Index 225 is the last of the 226 names; 8 bytes are four double-byte characters.
    EXPECT_EQ(data.names[225].size(), 8u);
}

TEST(AssetgenPlayerData, AMissingFolderNamesTheFile)
{
    TempFolder parent;
    try {
        // The folder is never made, so the first file to be written already fails.
        assetgen::writePlayerData(dataIn(parent.path() / "missing"));
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("my.dat"), std::string::npos) << e.what();
    }
}

}  // namespace
