// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "wavemixcore.h"   // struct Wave, WaveHandle (= Wave *), MixSpec
#include "wavemixerror.h"  // class EWaveMixError : public std::runtime_error

// The program's software wave mixer: eight numbered channels, each a queue of
// sounds played one after another; the channels are heard together.
//
// The output is SDL2's audio subsystem (no SDL window, no video). The mixing
// runs in SDL's audio callback, on SDL's audio thread, so sound goes on while
// the window's thread is busy; every member function below belongs to one
// thread (the window's) and is safe against that callback.
class TWaveMix {
public:
    TWaveMix();
    // A mixer without a device, for tests and benchmarks: setActivated(true)
    // only switches it on, and `render` produces its output in `spec`.
    explicit TWaveMix(const MixSpec &spec);
    ~TWaveMix();  // closes every channel and the output device
    TWaveMix(const TWaveMix &) = delete;
    TWaveMix &operator=(const TWaveMix &) = delete;

    // Opens the system's audio output; throws EWaveMixError with the device's
    // message when there is none or it refuses.
    // Switching off closes the device and drops every queued sound.
    void setActivated(bool on);
    bool Activated() const;

    // Bit n opens channel n (0..7); only an open channel accepts sounds.
    // Closing a channel drops what is queued on it.
    void setChannels(std::uint8_t mask);
    std::uint8_t Channels() const;

    // Reads and converts the whole file; throws EWaveMixError naming the reason.
    WaveHandle OpenWave(const std::filesystem::path &file);
    // Appends the wave to the channel's queue; loops 0 plays it once
    // (loops n plays it n + 1 times). Refused (EWaveMixError) when the mixer is
    // off, the channel closed, or 99 sounds already wait or play.
    void Play(int channel, WaveHandle wave, int loops = 0);
    // Takes every entry of the wave off every channel, then frees it.
    void FreeWave(WaveHandle wave);

    // For tests, benchmarks and the slots' memory keeping.

    // The same as OpenWave, from bytes already in memory; `name` is used in
    // the error messages.
    WaveHandle OpenWave(std::span<const std::uint8_t> bytes, std::string_view name);
    // The caller gives the wave up without stopping it: it is freed once no
    // channel holds it any more (the handle must not be used again).
    void AbandonWave(WaveHandle wave);
    // Frees the given-up waves whose sounds have ended (on the calling thread,
    // never in the audio callback); every OpenWave, Play and FreeWave does this
    // too. Returns how many were freed.
    std::size_t drain();

    // The output format (the device's once it is open).
    const MixSpec &OutputSpec() const;
    bool HasDevice() const { return m_useDevice; }
    // Device-less mixers only: mixes the next `frames` frames (interleaved,
    // OutputSpec().channels per frame). Throws EWaveMixError on a device mixer.
    void render(std::int16_t *out, std::size_t frames);
    void render(float *out, std::size_t frames);

    int QueuedSounds() const;             // waiting or playing, all channels
    int QueuedSounds(int channel) const;  // waiting or playing on one channel
    std::size_t WaveCount() const;        // opened and not yet freed
    // Frames mixed so far, by the device's callback or by `render`: a device
    // mixer whose count grows is being heard.
    std::uint64_t FramesRendered() const;

private:
    void openDevice();
    void closeDevice() noexcept;
    void checkDeviceless() const;

    std::unique_ptr<WaveMixCore> m_core;
    bool m_useDevice;
    bool m_activated = false;
    std::uint32_t m_device = 0;  // SDL_AudioDeviceID while open
};
