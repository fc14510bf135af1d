// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "wavemixer.h"

namespace sound {

// The main window's six wave slots and the effects played through them.
//
// Every failure is swallowed here: a missing or broken sound never stops the
// story, and nothing about sound is ever reported to the reader.
class EffectSlots {
public:
    EffectSlots(WaveMixer &mixer, std::filesystem::path datDir);

    // Start-up fill: "1.wav" opened into slots 0..5, a handle of its own for
    // each; the first failure ends the fill and leaves that slot and the later
    // ones null.
    void fill() noexcept;
    // Opens dat/<name> again, stores it in the slot and queues it on the
    // channel of the same number. The wave it replaces is handed back to the
    // mixer, which frees it once its channel has finished with it (it is never
    // cut short).
    void PlayEffect(int slot, std::string_view name) noexcept;
    // Shut-down release, slot 5 down to 0, stopping at the first failure.
    void release() noexcept;

    WaveHandle slot(int n) const { return m_slots.at(std::size_t(n)); }

private:
    WaveMixer &m_mixer;
    std::filesystem::path m_datDir;
    std::array<WaveHandle, 6> m_slots{};
};

}  // namespace sound
