// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/mixqueues.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>

#include "sound/wavefile.h"

namespace sound {
namespace {

// Clips after summing, not per sound. Two samples of 30000 and 10000 add up to 40000 and come out
// as 32767. Each channel adds at most one 16-bit sample to a slot, so eight channels stay far
// inside the 32-bit range.
std::int16_t clip16(std::int32_t v) { return std::int16_t(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

MixQueues::MixQueues(const MixSpec &spec)
    : m_spec(spec)
{
    // Refusing zero channels here also keeps the frame size that renderBytes divides by above
    // zero.
    if (spec.channels < 1 || spec.channels > wavefile::kMaxChannels || spec.rate < 1000
        || spec.rate > int(wavefile::kMaxRate))
        throw MixerError("unsupported output format");
    // Sized once for the largest chunk (1024 slots for stereo), so rendering reuses it without
    // growing it.
    m_acc.assign(kChunkFrames * std::size_t(spec.channels), 0);
}

std::uint8_t MixQueues::channels() const
{
    std::lock_guard lock(m_mutex);
    return m_mask;
}

void MixQueues::setChannels(std::uint8_t mask)
{
    std::lock_guard lock(m_mutex);
    // Channels whose bit stays set keep their queue and position: mask 0x05 leaves channels 0 and
    // 2 alone and empties the other six.
    for (int n = 0; n < kChannelCount; ++n) {
        if (!(mask & (1u << n)))
            dropChannelLocked(m_channels[std::size_t(n)]);
    }
    m_mask = mask;
}

void MixQueues::push(int channel, const ConvertedWave &wave, WaveHandle handle, int loops,
                     SoundClock::time_point queuedAt)
{
    if (channel < 0 || channel >= kChannelCount)
        throw MixerError("play: no channel " + std::to_string(channel));
    if (loops < 0)
        throw MixerError("play: negative loop count");
    std::lock_guard lock(m_mutex);
    // Checked under the same lock as the append, so the channel cannot be closed between the two.
    if (!(m_mask & (1u << channel)))
        throw MixerError("play: channel " + std::to_string(channel) + " is not open");
    // The limit counts all channels together, and each ring has that many slots, so passing this
    // check also guarantees a free slot in the channel's ring.
    if (m_total >= kMaxSounds)
        throw MixerError("play: too many sounds waiting (at most " + std::to_string(kMaxSounds) + ")");
    Channel &ch = m_channels[std::size_t(channel)];
    // The tail slot wraps around the ring: with head 97 and 4 queued, the new sound goes to (97 +
    // 4) % 99 = 2.
    ch.ring[std::size_t((ch.head + ch.count) % kMaxSounds)] = Entry{&wave, handle, 0, loops, queuedAt, false};
    ++ch.count;
    ++m_total;
}

void MixQueues::dropQueuedBy(WaveHandle handle)
{
    std::lock_guard lock(m_mutex);
    dropEntriesLocked([&](const Entry &e) { return e.handle == handle; });
}

void MixQueues::stopAll()
{
    std::lock_guard lock(m_mutex);
    for (Channel &ch : m_channels)
        dropChannelLocked(ch);
}

void MixQueues::dropStarted()
{
    std::lock_guard lock(m_mutex);
    dropEntriesLocked([](const Entry &e) { return e.started; });
}

int MixQueues::dropUnstartedQueuedBefore(SoundClock::time_point cutoff)
{
    std::lock_guard lock(m_mutex);
    // Strictly earlier: a sound queued exactly at the cutoff stays. One still waiting behind a
    // playing sound counts as unstarted too.
    return dropEntriesLocked([&](const Entry &e) { return !e.started && e.queuedAt < cutoff; });
}

std::vector<const ConvertedWave *> MixQueues::queuedWaves() const
{
    // Room for every sound there can be, made before the lock: nothing is
    // allocated while the audio callback may be waiting for it.
    std::vector<const ConvertedWave *> waves;
    waves.reserve(kMaxSounds);
    std::lock_guard lock(m_mutex);
    for (const Channel &ch : m_channels)
        for (int i = 0; i < ch.count; ++i)
            waves.push_back(ch.ring[std::size_t((ch.head + i) % kMaxSounds)].wave);
    return waves;
}

template <typename Drop>
int MixQueues::dropEntriesLocked(Drop drop)
{
    // Takes the entries off in place, keeping the order of the rest.
    int dropped = 0;
    // Compacts each ring towards its head. `kept` never passes `i`, so no entry is overwritten
    // before it is read. With head 98 and three sounds in slots 98, 0 and 1, dropping the middle
    // one moves the last from slot 1 to slot 0.
    for (Channel &ch : m_channels) {
        int kept = 0;
        for (int i = 0; i < ch.count; ++i) {
            const Entry e = ch.ring[std::size_t((ch.head + i) % kMaxSounds)];
            if (drop(e))
                continue;
            ch.ring[std::size_t((ch.head + kept) % kMaxSounds)] = e;
            ++kept;
        }
        dropped += ch.count - kept;
        // Must come before the count is replaced, since the difference is how many were dropped.
        m_total -= ch.count - kept;
        ch.count = kept;
    }
    return dropped;
}

void MixQueues::dropChannelLocked(Channel &ch)
{
    m_total -= ch.count;
    ch.head = 0;
    ch.count = 0;
}

void MixQueues::mixLocked(std::int32_t *acc, std::size_t frames)
{
    const std::size_t nch = std::size_t(m_spec.channels);
    for (Channel &ch : m_channels) {
        std::size_t done = 0;
        // One pass can cross several sounds, so they follow each other without a gap: if the first
        // has 100 frames left of a 512-frame chunk, the next starts at frame 100. A channel that
        // runs dry adds nothing to the rest.
        while (done < frames && ch.count > 0) {
            Entry &e = ch.ring[std::size_t(ch.head)];
            const ConvertedWave &w = *e.wave;
            e.started = true;
            const std::size_t n = std::min(frames - done, w.frames - e.pos);
            const std::int16_t *src = w.data.data() + e.pos * nch;
            std::int32_t *dst = acc + done * nch;
            for (std::size_t i = 0; i < n * nch; ++i)
                dst[i] += src[i];
            done += n;
            e.pos += n;
            if (e.pos == w.frames) {
                // `loopsLeft` counts repeats after the first pass, so 2 plays the wave three
                // times.
                if (e.loopsLeft > 0) {
                    --e.loopsLeft;
                    e.pos = 0;
                } else {
                    // Ended: off the queue. Its samples are freed later, by
                    // the window's thread, if nothing else holds them.
                    ch.head = (ch.head + 1) % kMaxSounds;
                    --ch.count;
                    --m_total;
                }
            }
        }
    }
}

template <typename Sample>
void MixQueues::renderAs(Sample *out, std::size_t frames)
{
    // The lock is released between chunks, so 1200 frames are mixed as 512, 512 and 176, and
    // another thread can change the queues in between.
    while (frames > 0) {
        std::lock_guard lock(m_mutex);
        const std::size_t nch = std::size_t(m_spec.channels);
        const std::size_t n = std::min(frames, kChunkFrames);
        // Read before mixing, which may take the last sound off: the chunk holding its end still
        // counts as busy.
        const bool busy = m_total > 0;
        std::int32_t *acc = m_acc.data();
        std::fill_n(acc, n * nch, 0);
        mixLocked(acc, n);
        for (std::size_t i = 0; i < n * nch; ++i) {
            const std::int16_t s = clip16(acc[i]);
            // Dividing by 32768 maps -32768 to exactly -1.0 and keeps 32767 just below 1.0.
            if constexpr (std::is_same_v<Sample, float>)
                out[i] = float(s) * (1.0f / 32768.0f);
            else
                out[i] = s;
        }
        out += n * nch;
        frames -= n;
        const std::uint64_t rendered = m_rendered.fetch_add(n, std::memory_order_relaxed) + n;
        if (busy)
            m_lastBusy.store(rendered, std::memory_order_relaxed);
    }
}

void MixQueues::render(std::int16_t *out, std::size_t frames) { renderAs(out, frames); }
void MixQueues::render(float *out, std::size_t frames) { renderAs(out, frames); }

void MixQueues::renderBytes(std::uint8_t *out, std::size_t bytes)
{
    // The device's buffer is suitably aligned for its own sample format.
    const std::size_t nch = std::size_t(m_spec.channels);
    const std::size_t sampleBytes = m_spec.format == MixSpec::Format::F32 ? sizeof(float) : sizeof(std::int16_t);
    // Rounds down to whole frames. For 16-bit stereo, 4099 bytes give 1024 frames, and the 3 bytes
    // left over are zeroed below.
    const std::size_t frames = bytes / (sampleBytes * nch);
    if (m_spec.format == MixSpec::Format::F32)
        renderAs(reinterpret_cast<float *>(out), frames);
    else
        renderAs(reinterpret_cast<std::int16_t *>(out), frames);
    const std::size_t used = frames * sampleBytes * nch;
    if (used < bytes)
        std::memset(out + used, 0, bytes - used);
}

int MixQueues::queuedSounds() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

int MixQueues::queuedSounds(int channel) const
{
    if (channel < 0 || channel >= kChannelCount)
        return 0;
    std::lock_guard lock(m_mutex);
    return m_channels[std::size_t(channel)].count;
}

std::uint64_t MixQueues::framesSilent() const
{
    // Both counters change together, under the lock, in render: read apart,
    // a block rendered in between would make the difference wrap around.
    std::lock_guard lock(m_mutex);
    // A sound that is queued but not yet mixed already ends the silence, before any counter has
    // moved.
    if (m_total > 0)
        return 0;
    return m_rendered.load(std::memory_order_relaxed) - m_lastBusy.load(std::memory_order_relaxed);
}

}  // namespace sound
