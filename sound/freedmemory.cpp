// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/freedmemory.h"

#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sound::freedmemory {

namespace {
// Adds up freed bytes until a call finds the threshold reached, which zeroes the count and, on
// glibc, trims the heap.
std::atomic<std::size_t> freedSinceGivenBack{0};
}  // namespace

// Relaxed order is enough, as the count guards no other data.
void add(std::size_t bytes) noexcept { freedSinceGivenBack.fetch_add(bytes, std::memory_order_relaxed); }

void giveBackIfWorthIt() noexcept
{
    // A count of 1048575 returns here; 1048576 goes on.
    if (freedSinceGivenBack.load(std::memory_order_relaxed) < kGiveBackAfterBytes)
        return;
    freedSinceGivenBack.store(0, std::memory_order_relaxed);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace sound::freedmemory
