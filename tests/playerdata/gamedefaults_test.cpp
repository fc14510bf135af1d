// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/gamedefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

using namespace playerdata;

namespace {

// The flags2 entries that the game reset leaves at 1.
constexpr std::array<std::size_t, 7> kFlags2Set{1, 2, 3, 4, 7, 21, 22};

// Every field away from its start value.
PlayerRecord scribbledRecord()
{
    PlayerRecord r{};
    r.name = "\x8e\x52\x93\x63";  // 山田
    // Seven is none of the values the reset leaves in a field (0, 1, 3, 4, 6, 10, 50, 60, 100, 500
    // or 2500), so a field it forgets cannot pass for one it has set.
    r.point = r.exp = r.fame = r.money = r.lv = 7;
    r.flags1.fill(7);
    r.nums1.fill(7);
    r.flags2.fill(7);
    for (auto &b : r.bed)
        b = HospitalBed{"\x8d\xb2\x93\xa1", 1, 2, 3, 4, 5, 6};
    r.bed_max = r.ward_hygiene = r.hygiene = r.val1 = r.val2 = r.day = r.action_max = r.action = 7;
    r.knowledge = r.dexterity = r.spirit = r.explore = r.val3 = r.val4 = 7;
    r.clear1 = 11;
    r.clear2 = 12;
    r.clear3 = 13;
    // The kept endings differ from one entry to the next, so a copy shifted by one is noticed, and
    // the non-zero entry 23 puts this record on the 2500 side of the start money.
    for (std::size_t i = 0; i < r.ending.size(); ++i)
        r.ending[i] = static_cast<std::uint8_t>(i % 7);  // entry 23 is 2
    r.val5 = r.val6 = r.val7 = r.val8 = 7;
    r.flags3.fill(7);
    r.flags4.fill(7);
    r.val9 = r.val10 = r.val11 = r.val12 = r.val13 = r.val14 = 7;
    r.nums2.fill(7);
    r.nums3.fill(7);
    r.nums4.fill(7);
    r.day_max = 7;
    return r;
}

// The game reset's result, field by field as the game defines it.
PlayerRecord afterGameReset(const PlayerRecord &before)
{
    // What is not assigned below is expected to equal a value-initialized record, so a new field
    // with another start value needs a line here.
    PlayerRecord r{};
    r.name = before.name;
    r.clear1 = before.clear1;
    r.clear2 = before.clear2;
    r.clear3 = before.clear3;
    r.ending = before.ending;
    r.fame = 50;
    // The start money depends on the endings held before the reset: with entry 23 at 2, as in
    // scribbledRecord, it is 2500, and with 0 it is 500.
    r.money = before.ending[23] != 0 ? 2500 : 500;
    r.hygiene = r.ward_hygiene = 100;
    r.day = 1;
    r.action = r.action_max = 10;
    r.day_max = 60;
    for (std::size_t i = 1; i <= 10; ++i)
        r.nums1[i] = 3;
    r.nums1[301] = 6;
    r.nums1[302] = r.nums1[303] = 3;
    r.nums1[310] = 4;
    for (std::size_t i : kFlags2Set)
        r.flags2[i] = 1;
    return r;
}

TEST(GameReset, SetsEveryFieldAndKeepsNameClearCountsAndEndings)
{
    const PlayerRecord before = scribbledRecord();
    PlayerRecord record = before;
    applyGameDefaults(record);
    // This comparison is the only check here on clear2 and on the fields that are reset, but it
    // reports just true or false; the EXPECT_EQ lines after it print the values when the name or a
    // count differs.
    EXPECT_TRUE(record == afterGameReset(before));
    EXPECT_EQ(record.name, before.name);
    EXPECT_EQ(record.clear1, 11);
    EXPECT_EQ(record.clear3, 13);
    EXPECT_TRUE(record.ending == before.ending);
}

TEST(GameReset, Nums1AndFlags2HoldExactlyTheirStartEntries)
{
    PlayerRecord record = scribbledRecord();
    applyGameDefaults(record);
    // Built here rather than taken from afterGameReset, so a mistake in that helper's nums1 values
    // does not hide in this test; only kFlags2Set is shared.
    std::array<std::int32_t, 1000> nums1{};
    std::fill(nums1.begin() + 1, nums1.begin() + 11, 3);
    nums1[301] = 6;
    nums1[302] = nums1[303] = 3;
    nums1[310] = 4;
    EXPECT_TRUE(record.nums1 == nums1);
    std::array<std::uint8_t, 1000> flags2{};
    for (std::size_t i : kFlags2Set)
        flags2[i] = 1;
    EXPECT_TRUE(record.flags2 == flags2);
    EXPECT_EQ(record.flags2[5], 0);  // set with 1 to 7, then taken back
    EXPECT_EQ(record.flags2[6], 0);
}

TEST(GameReset, FreesEveryBed)
{
    PlayerRecord record = scribbledRecord();
    applyGameDefaults(record);
    for (const HospitalBed &b : record.bed) {
        EXPECT_EQ(b.name, "");
        EXPECT_TRUE(b == HospitalBed{});
    }
}

TEST(GameReset, EndingTwentyThreeRaisesTheStartMoney)
{
    struct Case {
        const char *what;
        std::size_t entry;
        std::uint8_t value;
        std::int32_t money;
    };
    const Case cases[] = {
        {"no ending", 23, 0, 500},
        {"ending 23 seen", 23, 1, 2500},
        {"any non-zero value counts", 23, 255, 2500},
        {"another ending does not", 22, 1, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRecord record{};
        // 99 is neither of the two start amounts, so a reset that leaves money alone fails in
        // every case.
        record.money = 99;
        record.ending[c.entry] = c.value;
        applyGameDefaults(record);
        EXPECT_EQ(record.money, c.money);
        EXPECT_EQ(record.ending[c.entry], c.value);
    }
}

TEST(FullReset, ClearsTheKeptDataSoMoneyIsAlways500)
{
    PlayerRecord record = scribbledRecord();
    // With this entry set, the money would come out as 2500 if clearKeptData left it in place, so
    // the 500 at the end shows that it was cleared. The clearing has to run before
    // applyGameDefaults, which reads the entry.
    record.ending[23] = 1;
    clearKeptData(record);
    EXPECT_EQ(record.clear1, 0);
    EXPECT_EQ(record.clear2, 0);
    EXPECT_EQ(record.clear3, 0);
    EXPECT_TRUE(std::all_of(record.ending.begin(), record.ending.end(), [](std::uint8_t e) { return e == 0; }));
    EXPECT_EQ(record.name, "\x8e\x52\x93\x63");  // the name survives both resets
    EXPECT_EQ(record.money, 7);  // everything else waits for the game reset

    applyGameDefaults(record);
    PlayerRecord cleared = scribbledRecord();
    cleared.clear1 = cleared.clear2 = cleared.clear3 = 0;
    cleared.ending.fill(0);
    EXPECT_TRUE(record == afterGameReset(cleared));
    EXPECT_EQ(record.money, 500);
}

}  // namespace
