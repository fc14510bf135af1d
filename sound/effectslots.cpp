// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/effectslots.h"

#include <utility>

namespace sound {

EffectSlots::EffectSlots(WaveMixer &mixer, std::filesystem::path datDir)
    : m_mixer(mixer)
    , m_datDir(std::move(datDir))
{
}

void EffectSlots::fill(std::string_view name) noexcept
{
    // One guard around all the opens: the first failure ends the fill.
    try {
        for (WaveHandle &slot : m_slots)
            slot = m_mixer.openWave(m_datDir / std::filesystem::path(name));
    } catch (...) {
    }
}

void EffectSlots::play(int slot, std::string_view name) noexcept
{
    try {
        WaveHandle &held = m_slots.at(std::size_t(slot));
        const WaveHandle wave = m_mixer.openWave(m_datDir / std::filesystem::path(name));
        const WaveHandle old = std::exchange(held, wave);
        if (old) {
            // The program never uses the old wave again; the mixer keeps it
            // until whatever of it waits or plays has ended.
            try {
                m_mixer.freeWaveLettingItsSoundsPlay(old);
            } catch (...) {
            }
        }
        m_mixer.play(slot, wave, 0);
    } catch (...) {
        // Sound never reports: the slot keeps its wave if the open failed, and
        // holds the new one, unplayed, if the play failed.
    }
}

void EffectSlots::release() noexcept
{
    // The last slot down to the first; the first failure (a null slot among
    // them) ends it.
    try {
        for (int n = kSlotCount - 1; n >= 0; --n) {
            m_mixer.freeWaveAndStopItsSounds(m_slots[std::size_t(n)]);
            m_slots[std::size_t(n)] = WaveHandle{};
        }
    } catch (...) {
    }
}

}  // namespace sound
