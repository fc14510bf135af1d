// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

// The program's software wave mixer: eight numbered channels, each a queue of
// sounds played one after another; the channels are heard together.
//
// CONTRACT (used by app/): the names and signatures below are what the main
// window calls. The implementation may add members and private helpers.

class EWaveMixError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Wave;                 // decoded samples in the mixer's output format
using WaveHandle = Wave *;   // opaque: only ever handed back to the mixer

class TWaveMix {
public:
    TWaveMix();
    ~TWaveMix();  // closes every channel and the output device
    TWaveMix(const TWaveMix &) = delete;
    TWaveMix &operator=(const TWaveMix &) = delete;

    // Opens the system's audio output; throws EWaveMixError with the device's
    // message when there is none or it refuses.
    void setActivated(bool on);
    bool Activated() const;

    // Bit n opens channel n (0..7); only an open channel accepts sounds.
    void setChannels(std::uint8_t mask);
    std::uint8_t Channels() const;

    // Reads and converts the whole file; throws EWaveMixError naming the reason.
    WaveHandle OpenWave(const std::filesystem::path &file);
    // Appends the wave to the channel's queue; loops 0 plays it once.
    void Play(int channel, WaveHandle wave, int loops = 0);
    // Takes every entry of the wave off every channel, then frees it.
    void FreeWave(WaveHandle wave);
};
