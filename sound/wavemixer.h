// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>

#include "sound/mixererror.h"

namespace sound {

// A wave that a mixer has opened: a token, only ever passed back to the mixer
// that made it, which alone knows what its number means. The default value
// (number 0) is the null handle. Every open gives a handle of its own, even
// when the samples behind it are shared.
class WaveHandle {
public:
    WaveHandle() = default;
    explicit WaveHandle(std::uint64_t id)
        : m_id(id)
    {
    }
    explicit operator bool() const { return m_id != 0; }
    std::uint64_t id() const { return m_id; }
    friend auto operator<=>(WaveHandle, WaveHandle) = default;

private:
    std::uint64_t m_id = 0;
};

// What the program asks of a wave mixer: eight numbered channels, each a queue
// of sounds played one after another; the channels are heard together. Every
// failure is a MixerError naming its reason.
class WaveMixer {
public:
    virtual ~WaveMixer() = default;

    // Bit n opens channel n (0..7); only an open channel accepts sounds.
    // Closing a channel drops what is queued on it.
    virtual std::uint8_t channels() const = 0;
    virtual void setChannels(std::uint8_t mask) = 0;
    // Reads and converts the whole file to the output's format.
    virtual WaveHandle openWave(const std::filesystem::path &file) = 0;
    // Appends the wave to the channel's queue; loops 0 plays it once (loops n
    // plays it n + 1 times). Refused when the channel is closed or 99 sounds
    // already wait or play.
    virtual void play(int channel, WaveHandle wave, int loops = 0) = 0;
    // Takes every entry this handle queued off every channel, then lets the
    // handle go; a null or unknown handle is refused.
    virtual void freeWaveAndStopItsSounds(WaveHandle wave) = 0;
    // Lets the handle go without stopping what it queued: its sounds play to
    // their end. The handle must not be used again.
    virtual void freeWaveLettingItsSoundsPlay(WaveHandle wave) = 0;
};

}  // namespace sound
