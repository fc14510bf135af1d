// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace playerdata {

// One bed of the earlier game's hospital. The values are carried by position
// only; this program never interprets them.
struct HospitalBed {
    std::string name;  // occupant's name as raw bytes (Shift-JIS); empty: the bed is free
    std::int32_t val1 = 0;
    std::int32_t val2 = 0;
    std::int32_t val3 = 0;
    std::int32_t val4 = 0;
    std::int32_t val5 = 0;
    std::int32_t val6 = 0;

    friend bool operator==(const HospitalBed &, const HospitalBed &) = default;
};

}  // namespace playerdata
