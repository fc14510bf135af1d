// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "playerdata/hospitalbed.h"

namespace playerdata {

// The earlier game's player record, fields in their declared order. Texts are
// raw bytes in the system code page (Shift-JIS), never converted; a text holds
// no CR byte, since a CR ends it in the file. A value-initialised record is the
// program's start state: every number 0, every text empty.
struct PlayerRecord {
    // Table sizes are fixed by the files already on disk.
    static constexpr std::size_t kFlagCount = 1000;  // flags1, flags2, ending, nums1
    static constexpr std::size_t kSmallTable = 100;  // flags3, flags4, nums3, nums4
    static constexpr std::size_t kNums2Count = 10;
    static constexpr std::size_t kBedCount = 100;

    std::string name;
    std::int32_t point = 0;  // doctor points
    std::int32_t exp = 0;  // experience
    std::int32_t fame = 0;
    std::int32_t money = 0;  // in yen
    std::int32_t lv = 0;  // level
    std::array<std::uint8_t, kFlagCount> flags1{};
    std::array<std::int32_t, kFlagCount> nums1{};
    std::array<std::uint8_t, kFlagCount> flags2{};
    std::array<HospitalBed, kBedCount> bed{};
    std::int32_t bed_max = 0;  // number of beds the hospital has
    std::int32_t ward_hygiene = 0;  // hygiene of the inpatient ward
    std::int32_t hygiene = 0;
    std::int32_t val1 = 0;
    std::int32_t val2 = 0;
    std::int32_t day = 0;  // current day, counted from 1
    std::int32_t action_max = 0;
    std::int32_t action = 0;
    std::int32_t knowledge = 0;
    std::int32_t dexterity = 0;
    std::int32_t spirit = 0;
    std::int32_t explore = 0;
    std::int32_t val3 = 0;
    std::int32_t val4 = 0;
    std::int32_t clear1 = 0;  // clear counters: survive the game reset
    std::int32_t clear2 = 0;
    std::int32_t clear3 = 0;
    std::array<std::uint8_t, kFlagCount> ending{};  // ending data: survives the game reset
    std::int32_t val5 = 0;
    std::int32_t val6 = 0;
    std::int32_t val7 = 0;
    std::int32_t val8 = 0;
    std::array<std::uint8_t, kSmallTable> flags3{};
    std::array<std::uint8_t, kSmallTable> flags4{};
    std::int32_t val9 = 0;
    std::int32_t val10 = 0;
    std::int32_t val11 = 0;
    std::int32_t val12 = 0;
    std::int32_t val13 = 0;
    std::int32_t val14 = 0;
    std::array<std::int32_t, kNums2Count> nums2{};
    std::array<std::int32_t, kSmallTable> nums3{};
    std::array<std::int32_t, kSmallTable> nums4{};
    std::int32_t day_max = 0;  // the last day; days left are day_max - day

    friend bool operator==(const PlayerRecord &, const PlayerRecord &) = default;
};

}  // namespace playerdata
