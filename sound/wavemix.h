// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "mixcore.h"
#include "wavemixer.h"

namespace sound {

class DeviceOutput;

// The program's wave mixer on the system's audio output: the engine (MixCore)
// mixing on SDL's audio thread, so sound goes on while the window's thread is
// busy. Every member belongs to one thread (the window's).
//
// The output rests while nothing sounds and wakes for the next sound; a sound
// that finds no output at all (the sound server gone) is refused and dropped.
class TWaveMix final : public WaveMixer {
public:
    TWaveMix();
    ~TWaveMix() override;  // closes every channel and the output
    TWaveMix(const TWaveMix &) = delete;
    TWaveMix &operator=(const TWaveMix &) = delete;

    // Switching on opens the system's audio output; it throws EWaveMixError
    // with the device's message when there is none or it refuses. Switching
    // off closes it and drops every queued sound; the waves stay.
    bool Activated() const { return m_output != nullptr; }
    void SetActivated(bool on);

    // WaveMixer. Waves can be opened once the mixer has been switched on (they
    // are converted to its output's format); a play is refused while it is off
    // or when no output can be opened.
    std::uint8_t Channels() const override { return m_channels; }
    void SetChannels(std::uint8_t mask) override;
    WaveHandle OpenWave(const std::filesystem::path &file) override;
    void Play(int channel, WaveHandle wave, int loops = 0) override;
    void FreeWave(WaveHandle wave) override;
    void DropWave(WaveHandle wave) override;

    // The engine, to look at (queued sounds, frames mixed, memory held); null
    // until the mixer is first switched on.
    const MixCore *Core() const { return m_core.get(); }

private:
    MixCore &core(const char *what) const;

    std::unique_ptr<MixCore> m_core;  // made at the first switch-on, in the output's format
    std::unique_ptr<DeviceOutput> m_output;  // declared after the core: closed before it goes
    std::uint8_t m_channels = 0;
};

}  // namespace sound
