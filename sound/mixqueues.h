// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sound/mixspec.h"
#include "sound/soundclock.h"
#include "sound/waveconvert.h"
#include "sound/wavemixer.h"

namespace sound {

// The mixer's eight channels, each a queue of sounds, and their mix: summed
// into a 32-bit accumulator and clipped once. `render` produces output
// frames; the audio device's callback calls it, and so can a test,
// sample-exact. This is all that the audio callback and the output's thread
// ever touch of the mixer.
//
// Threads: the window's thread queues sounds and takes them off; the audio
// callback renders; the output's thread takes off what it cannot play. Every
// member takes the one mutex, for one chunk at a time in `render*`, which
// never allocates or frees. A queued sound only points to its samples: they
// must stay unchanged, and alive, while any queue refers to them.
class MixQueues {
public:
    static constexpr int kChannelCount = 8;
    static constexpr int kMaxSounds = 99;  // waiting or playing, all channels
    static constexpr std::size_t kChunkFrames = 512;  // frames mixed per lock

    // Throws MixerError for a format the mixer cannot make.
    explicit MixQueues(const MixSpec &spec);
    MixQueues(const MixQueues &) = delete;
    MixQueues &operator=(const MixQueues &) = delete;

    const MixSpec &spec() const { return m_spec; }

    // Bit n opens channel n; closing a channel drops its queue. All closed at first.
    std::uint8_t channels() const;
    void setChannels(std::uint8_t mask);
    // Appends `wave`, queued by `handle` at `queuedAt` (the output's clock:
    // how late the sound is is measured from it), to the channel's queue
    // (loops as in WaveMixer::play). Refused, with nothing queued, for a
    // channel that is not there or not open, a negative loop count, or a
    // 100th sound.
    void push(int channel, const ConvertedWave &wave, WaveHandle handle, int loops, SoundClock::time_point queuedAt);
    // Takes every sound that `handle` queued off every channel.
    void dropQueuedBy(WaveHandle handle);
    // Takes every queued sound off every channel.
    void stopAll();
    // Takes off every sound that has begun to play: the output that played it
    // is gone, and the rest of it would come late.
    void dropStarted();
    // Takes off every sound that has not started and was queued before
    // `cutoff`: the output could not play it in time. Returns how many.
    int dropUnstartedQueuedBefore(SoundClock::time_point cutoff);
    // The waves that the queued sounds play from, as many times as each is
    // queued: what must not be freed yet.
    std::vector<const ConvertedWave *> queuedWaves() const;

    // Mixes `frames` frames into `out` (frames * channels samples).
    void render(std::int16_t *out, std::size_t frames);
    void render(float *out, std::size_t frames);
    // The same for a raw device buffer in the output's own sample format.
    void renderBytes(std::uint8_t *out, std::size_t bytes);

    int queuedSounds() const;  // waiting or playing, over all channels
    int queuedSounds(int channel) const;
    // Frames produced by `render` so far, and of those the frames since the
    // queues were last non-empty.
    std::uint64_t framesRendered() const { return m_rendered.load(std::memory_order_relaxed); }
    std::uint64_t framesSilent() const;

private:
    struct Entry {
        const ConvertedWave *wave;
        WaveHandle handle;  // which handle queued it: freeing a handle takes its own only
        std::size_t pos;  // next frame to play
        int loopsLeft;
        SoundClock::time_point queuedAt;
        bool started;  // mixed at least once
    };
    // A fixed ring: the queue never allocates once it is built.
    struct Channel {
        std::array<Entry, kMaxSounds> ring{};
        int head = 0;
        int count = 0;
    };

    // Need m_mutex held:
    void mixLocked(std::int32_t *acc, std::size_t frames);
    void dropChannelLocked(Channel &ch);
    template <typename Drop>
    int dropEntriesLocked(Drop drop);  // how many it took off
    template <typename Sample>
    void renderAs(Sample *out, std::size_t frames);

    const MixSpec m_spec;
    // Guards m_channels, m_mask, m_total, m_acc. The innermost lock: taken by
    // the window's thread, the output's thread and the audio callback, never
    // while another lock of the mixer is held (DeviceOutput's own lock is
    // never held together with it), and nothing called under it takes one.
    // SDL holds its device's lock around the audio callback, so SDL's lock
    // comes before this one; nothing takes SDL's lock while holding this one.
    mutable std::mutex m_mutex;
    std::array<Channel, kChannelCount> m_channels{};
    std::uint8_t m_mask = 0;
    int m_total = 0;
    std::vector<std::int32_t> m_acc;  // kChunkFrames * channels, used under the lock
    std::atomic<std::uint64_t> m_rendered{0};
    std::atomic<std::uint64_t> m_lastBusy{0};  // m_rendered when a queue last held a sound
};

}  // namespace sound
