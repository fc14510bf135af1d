// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace folders {

// The reader's words for a full disk (or a quota used up), the same wherever
// a write meets one: in the player data's messages, as users of the earlier
// program know it, and in the reason a data folder could not be seeded.
inline constexpr std::string_view kDiskFullText = "ﾃﾞｨｽｸがいっぱいです";

}  // namespace folders
