// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "wavemixer.h"

namespace sound {

// The mixer's output format: what the device (or a test) takes.
struct MixSpec {
    enum class Format { S16, F32 };  // native-endian signed 16-bit, or float in [-1, 1]
    int rate = 44100;                 // frames per second
    int channels = 2;                 // 1..8, interleaved
    Format format = Format::S16;

    friend bool operator==(const MixSpec &, const MixSpec &) = default;
};

// SDL's reason for its last failure, for our messages.
std::string sdlError();

// The engine of the mixer, without a device: eight channels, each a queue of
// sounds, summed into a 32-bit accumulator and clipped once. `Render` produces
// output frames; the audio device's callback calls it, and so can a test,
// sample-exact.
//
// A wave's converted samples are shared by every handle opened from the same
// unchanged file, and freed on the calling thread once no handle and no queued
// sound refers to them.
//
// Threads: every member except `Render*` and the frame counters belongs to one
// thread (the window's). `Render*` may run on another (the audio callback): it
// takes the one mutex for one chunk at a time, never allocates or frees, and
// reads only the queues (guarded by that mutex) and the samples they point to,
// which never change while any queue refers to them.
class MixCore final : public WaveMixer {
public:
    static constexpr int kChannelCount = 8;
    static constexpr int kMaxSounds = 99;             // waiting or playing, all channels
    static constexpr std::size_t kChunkFrames = 512;  // frames mixed per lock

    explicit MixCore(const MixSpec &spec);
    ~MixCore() override;
    MixCore(const MixCore &) = delete;
    MixCore &operator=(const MixCore &) = delete;

    const MixSpec &Spec() const { return m_spec; }

    // WaveMixer
    std::uint8_t Channels() const override;
    void SetChannels(std::uint8_t mask) override;
    WaveHandle OpenWave(const std::filesystem::path &file) override;
    void Play(int channel, WaveHandle wave, int loops = 0) override;
    void FreeWave(WaveHandle wave) override;
    void DropWave(WaveHandle wave) override;

    // The same as OpenWave, from bytes already in memory (never shared with
    // another handle); `name` is used in the error messages.
    WaveHandle OpenWave(std::span<const std::uint8_t> bytes, std::string_view name);
    // Takes every queued sound off every channel (the waves stay). Safe from
    // any thread, like the observers below.
    void StopAll();
    // Takes off every sound that has begun to play: the output that played it
    // is gone, and the rest of it would come late. Safe from any thread.
    void DropStarted();
    // Takes off every sound that has not started and was queued before
    // `cutoff`: the output could not play it in time. Safe from any thread.
    void DropUnstartedQueuedBefore(std::chrono::steady_clock::time_point cutoff);

    // Mixes `frames` frames into `out` (frames * channels samples).
    void Render(std::int16_t *out, std::size_t frames);
    void Render(float *out, std::size_t frames);
    // The same for a raw device buffer in the output's own sample format.
    void RenderBytes(std::uint8_t *out, std::size_t bytes);

    int QueuedSounds() const;  // waiting or playing, over all channels
    int QueuedSounds(int channel) const;
    std::size_t WaveCount() const { return m_handles.size(); }  // open handles
    // Bytes of converted samples held (each shared conversion counted once).
    std::size_t SampleBytes() const;
    // Frames produced by `Render` so far, and of those the frames since the
    // queues were last non-empty (both readable from any thread).
    std::uint64_t FramesRendered() const { return m_rendered.load(std::memory_order_relaxed); }
    std::uint64_t FramesSilent() const;

private:
    // A converted sound at the output's rate and channel count. Immutable once
    // made; `handles` is the window thread's own count.
    struct Samples {
        std::vector<std::int16_t> data;  // frames * channels, interleaved
        std::size_t frames = 0;
        int handles = 0;
        std::filesystem::path file;  // empty for sounds not opened from a file
    };
    // What makes a file the same file again.
    using FileKey = std::tuple<std::filesystem::path, std::uintmax_t, std::filesystem::file_time_type>;
    struct Entry {
        const Samples *samples;
        std::uint64_t handle;  // which handle queued it: FreeWave takes its own only
        std::size_t pos;       // next frame to play
        int loopsLeft;
        std::chrono::steady_clock::time_point queuedAt;
        bool started;  // mixed at least once
    };
    // A fixed ring: the queue never allocates once the core is built.
    struct Channel {
        std::array<Entry, kMaxSounds> ring{};
        int head = 0;
        int count = 0;
    };

    Samples &samplesOf(WaveHandle wave, const char *what) const;
    std::unique_ptr<Samples> convert(std::span<const std::uint8_t> bytes, std::string_view name) const;
    WaveHandle adopt(Samples *samples);
    void letGo(Samples *samples);
    void reclaim();
    // Need m_mutex held:
    void mixLocked(std::int32_t *acc, std::size_t frames);
    void dropChannelLocked(Channel &ch);
    template <typename Drop>
    void dropEntriesLocked(Drop drop);
    bool referencedLocked(const Samples *samples) const;
    template <typename Sample>
    void renderAs(Sample *out, std::size_t frames);

    const MixSpec m_spec;
    // Guards m_channels, m_mask, m_total, m_acc. The innermost lock: taken by
    // the window's thread, the output's thread and the audio callback, never
    // while another lock of the mixer is held, and nothing is called under it
    // that takes one (the output's own lock is never held together with it).
    mutable std::mutex m_mutex;
    std::array<Channel, kChannelCount> m_channels{};
    std::uint8_t m_mask = 0;
    int m_total = 0;
    std::vector<std::int32_t> m_acc;  // kChunkFrames * channels, used under the lock
    std::atomic<std::uint64_t> m_rendered{0};
    std::atomic<std::uint64_t> m_lastBusy{0};  // m_rendered when a queue last held a sound
    // Window thread only:
    std::unordered_map<std::uint64_t, Samples *> m_handles;
    std::uint64_t m_nextHandle = 1;  // never reused: a stale handle is refused
    std::unordered_map<const Samples *, std::unique_ptr<Samples>> m_samples;
    std::map<FileKey, Samples *> m_byFile;
    static constexpr std::size_t kGiveBackAfterBytes = 1 << 20;
    std::size_t m_freedSinceTrim = 0;  // bytes of samples freed since memory was last given back
    std::vector<Samples *> m_orphans;  // no handle left, maybe still queued
};

}  // namespace sound
