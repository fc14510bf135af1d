// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "sound/wavemixer.h"

namespace sound {

// The story's six wave slots (the story session's) and the effects played
// through them.
//
// Every failure is swallowed here: a missing or broken sound never stops the
// story, and nothing about sound is ever reported to the reader.
class EffectSlots {
public:
    static constexpr int kSlotCount = 6;
    // The mixer channels the slots play on: channel n for slot n.
    static constexpr std::uint8_t kChannelMask = (1u << kSlotCount) - 1;

    EffectSlots(WaveMixer &mixer, std::filesystem::path datDir);

    // Start-up fill: dat/<name> opened into every slot, a handle of its own
    // for each; the first failure ends the fill and leaves that slot and the
    // later ones null.
    void fill(std::string_view name) noexcept;
    // Opens dat/<name> again, stores it in the slot and queues it on the
    // channel of the same number. The wave it replaces is handed back to the
    // mixer, which frees it once its channel has finished with it (it is never
    // cut short).
    void play(int slot, std::string_view name) noexcept;
    // Shut-down release, the last slot down to the first, stopping at the
    // first failure.
    void release() noexcept;

    WaveHandle slot(int n) const { return m_slots.at(std::size_t(n)); }

private:
    WaveMixer &m_mixer;
    std::filesystem::path m_datDir;
    std::array<WaveHandle, kSlotCount> m_slots{};
};

}  // namespace sound
