// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>

namespace sound {

// The memory of waves let go of goes back to the system only when the sound
// rests. Handing pages back walks the whole heap, which can take milliseconds
// that a click must never wait for; and a click's own sounds free a few
// kilobytes each that the next open takes again, so it is worth it only once
// a large wave's megabytes are free.
namespace freedmemory {

constexpr std::size_t kGiveBackAfterBytes = 1 << 20;

// Counts samples freed (any thread).
void add(std::size_t bytes) noexcept;
// Hands the freed pages back to the system once enough was freed since the
// last time (glibc keeps them otherwise, and the process would stay at its
// peak). Called by the output's thread when the output rests.
void giveBackIfWorthIt() noexcept;

}  // namespace freedmemory
}  // namespace sound
