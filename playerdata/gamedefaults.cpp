// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "playerdata/gamedefaults.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace playerdata {

namespace {

struct StartValue {
    std::int32_t PlayerRecord::*field;
    std::int32_t value;
};

// The single fields that do not start at 0.
constexpr std::array<StartValue, 7> kStartValues{{
    {&PlayerRecord::fame, 50},
    {&PlayerRecord::hygiene, 100},
    {&PlayerRecord::ward_hygiene, 100},
    {&PlayerRecord::day, 1},
    {&PlayerRecord::action_max, 10},
    {&PlayerRecord::action, 10},
    {&PlayerRecord::day_max, 60},
}};

constexpr std::int32_t kStartMoney = 500;  // the game's start money
constexpr std::int32_t kEndingBonus = 2000;  // reward for having seen ending 23
constexpr std::size_t kBonusEnding = 23;  // the ending that raises the start money

// Entries first..last (inclusive) set to value; the steps apply in order, so a
// later one may take back part of an earlier one.
struct RangeValue {
    std::size_t first;
    std::size_t last;
    std::int32_t value;
};

constexpr std::array<RangeValue, 4> kNums1Start{{
    {1, 10, 3},
    {301, 301, 6},
    {302, 303, 3},
    {310, 310, 4},
}};

// Kept in the earlier game's order: 1 to 7 set, then 5 and 6 taken back.
constexpr std::array<RangeValue, 3> kFlags2Start{{
    {1, 7, 1},
    {5, 6, 0},
    {21, 22, 1},
}};

template <class Table>
void applySteps(Table &table, std::span<const RangeValue> steps)
{
    using Entry = typename Table::value_type;
    for (const RangeValue &step : steps) {
        for (std::size_t i = step.first; i <= step.last; ++i)
            table[i] = static_cast<Entry>(step.value);
    }
}

}  // namespace

void applyGameDefaults(PlayerRecord &record)
{
    // Start from the all-zero record so that no field is forgotten, then carry
    // the kept fields over and set the few non-zero start values.
    PlayerRecord fresh{};
    fresh.name = std::move(record.name);
    fresh.clear1 = record.clear1;
    fresh.clear2 = record.clear2;
    fresh.clear3 = record.clear3;
    fresh.ending = record.ending;

    for (const StartValue &start : kStartValues)
        fresh.*start.field = start.value;
    fresh.money = kStartMoney + (fresh.ending[kBonusEnding] != 0 ? kEndingBonus : 0);
    applySteps(fresh.nums1, kNums1Start);
    applySteps(fresh.flags2, kFlags2Start);

    record = std::move(fresh);
}

void clearKeptData(PlayerRecord &record)
{
    record.clear1 = 0;
    record.clear2 = 0;
    record.clear3 = 0;
    record.ending.fill(0);
}

}  // namespace playerdata
