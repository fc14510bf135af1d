// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "wavemixerror.h"

// The mixer's output format: what the device (or a test) takes.
struct MixSpec {
    enum class Format { S16, F32 };  // native-endian signed 16-bit, or float in [-1, 1]
    int rate = 44100;                 // frames per second
    int channels = 2;                 // 1..8, interleaved
    Format format = Format::S16;

    friend bool operator==(const MixSpec &, const MixSpec &) = default;
};

// A decoded sound: signed 16-bit samples at the core's output rate and channel
// count. Created and destroyed by the core only; `queued` and `abandoned` are
// guarded by the core's mutex.
struct Wave {
    std::vector<std::int16_t> samples;  // frames * channels, interleaved
    std::size_t frames = 0;
    int rate = 0;
    int channels = 0;
    int queued = 0;          // waiting or playing entries over all channels
    bool abandoned = false;  // the owner gave it up: free it once `queued` is 0
};
using WaveHandle = Wave *;

// SDL's reason for its last failure, for our messages.
std::string sdlError();

// The device-less heart of the mixer: eight channels, each a queue of sounds,
// summed into a 32-bit accumulator and clipped once. `render` produces output
// frames; the audio device's callback calls it, and so can a test, sample-exact.
//
// Threads: every member except `render` belongs to one thread (the UI thread).
// `render` may run on another (the audio callback): it takes the one mutex for
// one chunk at a time, never allocates or frees, and touches only what that
// mutex guards (the queues, their waves' play counts, the mixing buffer) and an
// atomic frame counter.
class WaveMixCore {
public:
    static constexpr int kChannelCount = 8;
    static constexpr int kMaxSounds = 99;       // waiting or playing, all channels
    static constexpr std::size_t kChunkFrames = 512;  // frames mixed per lock

    explicit WaveMixCore(const MixSpec &spec);
    ~WaveMixCore();
    WaveMixCore(const WaveMixCore &) = delete;
    WaveMixCore &operator=(const WaveMixCore &) = delete;

    const MixSpec &spec() const { return m_spec; }
    // Changes the output format: drops every queued sound and converts every
    // wave that is still held to the new rate and channel count. Not while
    // `render` may run.
    void respec(const MixSpec &spec);

    // Bit n opens channel n; closing a channel drops its queue.
    void setChannels(std::uint8_t mask);
    std::uint8_t channels() const;

    // Reads, checks and converts; throws EWaveMixError naming the reason.
    WaveHandle openWave(const std::filesystem::path &file);
    WaveHandle openWave(std::span<const std::uint8_t> bytes, std::string_view name);
    // Appends to the channel's queue; plays loops + 1 times.
    void play(int channel, WaveHandle wave, int loops = 0);
    // Takes every entry of the wave off every channel, then frees it.
    void freeWave(WaveHandle wave);
    // The owner no longer needs the wave: it is freed as soon as no channel
    // holds it (at once when none does, else by a later `drain`).
    void abandonWave(WaveHandle wave);
    // Frees the abandoned waves whose sounds have all ended; when none is left
    // waiting, hands the freed memory back to the system. Returns how many.
    std::size_t drain();
    // Drops every queued sound on every channel (the waves stay).
    void stopAll();

    // Mixes `frames` frames into `out` (frames * channels samples).
    void render(std::int16_t *out, std::size_t frames);
    void render(float *out, std::size_t frames);
    // The same for a raw device buffer in the output's own sample format.
    void renderBytes(std::uint8_t *out, std::size_t bytes);

    // Observers (for tests, benchmarks and diagnostics).
    int queuedSounds() const;            // over all channels
    int queuedSounds(int channel) const;
    std::size_t waveCount() const { return m_waves.size(); }  // opened, not yet freed
    // Frames produced by `render` so far (readable from any thread).
    std::uint64_t framesRendered() const { return m_rendered.load(std::memory_order_relaxed); }

private:
    struct Entry {
        Wave *wave;
        std::size_t pos;  // next frame to play
        int loopsLeft;
    };
    // A fixed ring: the queue never allocates once the core is built.
    struct Channel {
        std::array<Entry, kMaxSounds> ring{};
        int head = 0;
        int count = 0;
    };

    Wave &checkedWave(WaveHandle wave, const char *what) const;
    std::unique_ptr<Wave> convert(std::span<const std::uint8_t> bytes, std::string_view name) const;
    void convertHeld(Wave &wave, const MixSpec &to) const;
    // Need m_mutex held:
    void mixLocked(std::int32_t *acc, std::size_t frames);
    void dropChannelLocked(Channel &ch);
    void removeWaveLocked(Wave *wave);
    template <typename Sample>
    void renderAs(Sample *out, std::size_t frames);

    MixSpec m_spec;
    mutable std::mutex m_mutex;  // guards m_channels, m_mask, m_total, Wave::queued
    std::array<Channel, kChannelCount> m_channels{};
    std::uint8_t m_mask = 0;
    int m_total = 0;
    std::vector<std::int32_t> m_acc;  // kChunkFrames * channels, used under the lock
    std::atomic<std::uint64_t> m_rendered{0};
    // UI thread only:
    std::unordered_map<Wave *, std::unique_ptr<Wave>> m_waves;
    std::vector<Wave *> m_abandoned;
};
