// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include "playerdata/playerrecord.h"

namespace playerdata {

// The game reset: every field gets its start value, except the kept ones:
// name, the clear counters clear1..clear3 and the ending data. money is 500,
// or 2500 when ending entry 23 is not 0 as the reset starts. Every bed is
// freed. (extraValue lies outside the record and is never reset.)
void applyGameDefaults(PlayerRecord &record);

// The part of the full reset that comes before the game reset: clear1..clear3
// become 0 and every ending entry 0, so the game reset then gives money 500.
void clearKeptData(PlayerRecord &record);

}  // namespace playerdata
