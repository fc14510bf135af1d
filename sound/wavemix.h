// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "audiosystem.h"
#include "deviceoutput.h"
#include "mixcore.h"
#include "wavemixer.h"

namespace sound {

// The program's wave mixer on the system's audio output: the engine (MixCore)
// mixing on the audio thread, so sound goes on while the window's thread is
// busy. Every member belongs to one thread (the window's), which never waits
// for the sound server: the output runs on a thread of its own.
//
// The output rests while nothing sounds and wakes for the next sound; a sound
// that finds no output at all (the sound server gone) is dropped.
class TWaveMix final : public WaveMixer {
public:
    using SystemFactory = std::function<std::unique_ptr<AudioSystem>()>;

    // The system's audio through SDL2.
    TWaveMix();
    // The output on systems that `makeSystem` gives, with its own timing.
    TWaveMix(SystemFactory makeSystem, DeviceOutput::Timing timing);
    ~TWaveMix() override;  // closes every channel and the output
    TWaveMix(const TWaveMix &) = delete;
    TWaveMix &operator=(const TWaveMix &) = delete;

    // Switching on opens the system's audio output; it throws EWaveMixError
    // with the device's message when there is none, it refuses, or it does not
    // answer in time. Switching off closes it and drops every queued sound;
    // the waves stay.
    bool Activated() const { return m_output != nullptr; }
    void SetActivated(bool on);

    // WaveMixer. Waves can be opened once the mixer has been switched on (they
    // are converted to its output's format); a play is refused while it is
    // off. A play queues the sound and returns: the output opens for it if it
    // rests, and drops it if none can be opened in time.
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

    SystemFactory m_makeSystem;
    DeviceOutput::Timing m_timing;
    // Made at the first switch-on, in the output's format; shared with the
    // output's thread, which may read it for as long as it runs.
    std::shared_ptr<MixCore> m_core;
    std::unique_ptr<DeviceOutput> m_output;
    std::uint8_t m_channels = 0;
};

}  // namespace sound
