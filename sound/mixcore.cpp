// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "mixcore.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>

#include "pathtext.h"
#include "wavefile.h"

namespace sound {

std::string sdlError()
{
    const char *e = SDL_GetError();
    return (e && *e) ? std::string(e) : std::string("unknown SDL error");
}

namespace {

// At most this much float data in one conversion (about 11 minutes of 48 kHz
// stereo); longer sounds are refused as absurd for an effect.
constexpr std::uint64_t kMaxConvertedBytes = 256ull * 1024 * 1024;
// Input frames handed to SDL at a time.
constexpr std::size_t kPieceFrames = 16384;

struct StreamDeleter {
    void operator()(SDL_AudioStream *s) const { SDL_FreeAudioStream(s); }
};

// Converts interleaved PCM with SDL's own converter (format, channels, rate)
// into signed 16-bit at the given rate and channel count.
std::vector<std::int16_t> convertPcm(const void *data, std::size_t bytes, SDL_AudioFormat fromFormat,
                                     int fromChannels, int fromRate, int toChannels, int toRate,
                                     std::string_view name)
{
    auto fail = [&](const char *step) -> EWaveMixError {
        return EWaveMixError(std::string(name) + ": cannot convert the sound (" + step + ": " +
                             sdlError() + ")");
    };
    const std::size_t fromFrameBytes = SDL_AUDIO_BITSIZE(fromFormat) / 8 * std::size_t(fromChannels);
    const std::uint64_t inFrames = bytes / fromFrameBytes;
    const std::uint64_t wanted =
        (inFrames * std::uint64_t(toRate) + std::uint64_t(fromRate) - 1) / std::uint64_t(fromRate);
    // SDL works in float and counts in int: keep far from both limits.
    if (wanted * std::uint64_t(std::max(fromChannels, toChannels)) * sizeof(float) > kMaxConvertedBytes)
        throw EWaveMixError(std::string(name) + ": the sound is too long");

    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(SDL_NewAudioStream(
        fromFormat, Uint8(fromChannels), fromRate, AUDIO_S16SYS, Uint8(toChannels), toRate));
    if (!stream)
        throw fail("SDL_NewAudioStream");
    // In pieces, taking out what is ready after each: SDL's own buffers stay
    // small, and the peak is the converted sound plus one piece.
    std::vector<std::int16_t> out;
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(toChannels);
    out.reserve(std::size_t(wanted) * std::size_t(toChannels));
    auto take = [&] {
        const int available = SDL_AudioStreamAvailable(stream.get());
        const std::size_t room = std::size_t(wanted) * std::size_t(toChannels) - out.size();
        const std::size_t n = std::min(std::size_t(std::max(available, 0)) / frameBytes * std::size_t(toChannels), room);
        if (n == 0)
            return;
        const std::size_t at = out.size();
        out.resize(at + n);
        const int got = SDL_AudioStreamGet(stream.get(), out.data() + at, int(n * sizeof(std::int16_t)));
        if (got < 0)
            throw fail("SDL_AudioStreamGet");
        out.resize(at + std::size_t(got) / frameBytes * std::size_t(toChannels));
    };
    const std::size_t piece = kPieceFrames * fromFrameBytes;
    const auto *bytesIn = static_cast<const std::uint8_t *>(data);
    for (std::size_t at = 0; at < bytes; at += piece) {
        const std::size_t n = std::min(piece, bytes - at);
        if (SDL_AudioStreamPut(stream.get(), bytesIn + at, int(n)) != 0)
            throw fail("SDL_AudioStreamPut");
        take();
    }
    if (fromRate != toRate) {
        // SDL 2's resampler keeps back the input it needs for its right-hand
        // filter taps (512 frames, more when downsampling), and its flush does
        // not always push that out. Silence after the end brings it all out;
        // the output is then cut to the converted length.
        const std::size_t padFrames =
            std::size_t(512) * std::size_t((fromRate + toRate - 1) / toRate) + 64;
        const std::vector<std::uint8_t> silence(
            padFrames * fromFrameBytes, fromFormat == AUDIO_U8 ? std::uint8_t(0x80) : std::uint8_t(0));
        if (SDL_AudioStreamPut(stream.get(), silence.data(), int(silence.size())) != 0)
            throw fail("SDL_AudioStreamPut");
    }
    if (SDL_AudioStreamFlush(stream.get()) != 0)
        throw fail("SDL_AudioStreamFlush");
    take();
    return out;
}

// Once the last given-up wave has gone, hands the freed pages back to the
// system (glibc keeps them otherwise, so the process would stay at its peak).
void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

std::int16_t clip16(std::int32_t v)
{
    return std::int16_t(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace


MixCore::MixCore(const MixSpec &spec) : m_spec(spec)
{
    if (spec.channels < 1 || spec.channels > wavefile::kMaxChannels || spec.rate < 1000 ||
        spec.rate > int(wavefile::kMaxRate))
        throw EWaveMixError("unsupported output format");
    m_acc.assign(kChunkFrames * std::size_t(spec.channels), 0);
}

MixCore::~MixCore() = default;

void MixCore::SetChannels(std::uint8_t mask)
{
    {
        std::lock_guard lock(m_mutex);
        for (int n = 0; n < kChannelCount; ++n) {
            if (!(mask & (1u << n)))
                dropChannelLocked(m_channels[std::size_t(n)]);
        }
        m_mask = mask;
    }
    reclaim();
}

std::uint8_t MixCore::Channels() const
{
    std::lock_guard lock(m_mutex);
    return m_mask;
}

WaveHandle MixCore::OpenWave(const std::filesystem::path &file)
{
    reclaim();
    const std::string name = folders::utf8Text(file);
    try {
        // The same file, unchanged since it was converted, is not read again:
        // a new handle shares the samples that are still held.
        std::error_code ec;
        const std::filesystem::path key = file.lexically_normal();
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        const auto changed = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, ec);
        if (!ec) {
            if (auto it = m_byFile.find(FileKey{key, size, changed}); it != m_byFile.end())
                return adopt(it->second);
        }
        const std::vector<std::uint8_t> bytes = wavefile::readWholeFile(file);
        std::unique_ptr<Samples> samples = convert(bytes, name);
        Samples *kept = samples.get();
        m_samples.emplace(kept, std::move(samples));
        if (!ec) {
            // A stale entry for an older version of this file stays valid for
            // its handles; only the newest version is found by name.
            std::erase_if(m_byFile, [&](const auto &e) { return std::get<0>(e.first) == key; });
            kept->file = key;
            m_byFile.emplace(FileKey{key, size, changed}, kept);
        }
        return adopt(kept);
    } catch (const std::bad_alloc &) {
        throw EWaveMixError(name + ": not enough memory for the sound");
    }
}

WaveHandle MixCore::OpenWave(std::span<const std::uint8_t> bytes, std::string_view name)
{
    reclaim();
    try {
        std::unique_ptr<Samples> samples = convert(bytes, name);
        Samples *kept = samples.get();
        m_samples.emplace(kept, std::move(samples));
        return adopt(kept);
    } catch (const std::bad_alloc &) {
        throw EWaveMixError(std::string(name) + ": not enough memory for the sound");
    }
}

WaveHandle MixCore::adopt(Samples *samples)
{
    const WaveHandle handle(m_nextHandle++);
    m_handles.emplace(handle.id(), samples);
    ++samples->handles;
    return handle;
}

void MixCore::letGo(Samples *samples)
{
    if (--samples->handles == 0 && std::find(m_orphans.begin(), m_orphans.end(), samples) == m_orphans.end())
        m_orphans.push_back(samples);
    reclaim();
}

void MixCore::reclaim()
{
    if (m_orphans.empty())
        return;
    std::vector<Samples *> unused;
    {
        // Only the look-up runs under the lock; the freeing comes after it, on
        // this thread, never in the audio callback.
        std::lock_guard lock(m_mutex);
        std::vector<Samples *> queued;
        for (Samples *s : m_orphans) {
            if (s->handles > 0)
                continue;  // opened again meanwhile: no longer an orphan
            (referencedLocked(s) ? queued : unused).push_back(s);
        }
        m_orphans = std::move(queued);
    }
    for (Samples *s : unused) {
        m_freedSinceTrim += s->data.size() * sizeof(std::int16_t);
        std::erase_if(m_byFile, [&](const auto &e) { return e.second == s; });
        m_samples.erase(s);
    }
    // Handing pages back walks the whole heap, which can take milliseconds, and
    // a click's own sounds free a few kilobytes each that the next open takes
    // again: worth it once a large wave's megabytes are free.
    if (m_orphans.empty() && m_freedSinceTrim >= kGiveBackAfterBytes) {
        giveBackFreedMemory();
        m_freedSinceTrim = 0;
    }
}

std::unique_ptr<MixCore::Samples> MixCore::convert(std::span<const std::uint8_t> bytes,
                                                   std::string_view name) const
{
    const wavefile::PcmView pcm = wavefile::parse(bytes, name);
    const SDL_AudioFormat from = pcm.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    auto samples = std::make_unique<Samples>();
    samples->data = convertPcm(pcm.data.data(), pcm.data.size(), from, pcm.channels, int(pcm.rate),
                               m_spec.channels, m_spec.rate, name);
    samples->data.shrink_to_fit();
    samples->frames = samples->data.size() / std::size_t(m_spec.channels);
    if (samples->frames == 0)
        throw EWaveMixError(std::string(name) + ": the sound is too short to play");
    return samples;
}

MixCore::Samples &MixCore::samplesOf(WaveHandle wave, const char *what) const
{
    if (!wave)
        throw EWaveMixError(std::string(what) + ": no wave (null handle)");
    const auto it = m_handles.find(wave.id());
    if (it == m_handles.end())
        throw EWaveMixError(std::string(what) + ": not a wave of this mixer");
    return *it->second;
}

void MixCore::Play(int channel, WaveHandle wave, int loops)
{
    // Checked once, on the click's path: what is refused queues nothing. No
    // freeing here either (that waits for the next open or release).
    const Samples &s = samplesOf(wave, "play");
    if (channel < 0 || channel >= kChannelCount)
        throw EWaveMixError("play: no channel " + std::to_string(channel));
    if (loops < 0)
        throw EWaveMixError("play: negative loop count");
    std::lock_guard lock(m_mutex);
    if (!(m_mask & (1u << channel)))
        throw EWaveMixError("play: channel " + std::to_string(channel) + " is not open");
    if (m_total >= kMaxSounds)
        throw EWaveMixError("play: too many sounds waiting (at most " + std::to_string(kMaxSounds) + ")");
    Channel &ch = m_channels[std::size_t(channel)];
    ch.ring[std::size_t((ch.head + ch.count) % kMaxSounds)] =
        Entry{&s, wave.id(), 0, loops, std::chrono::steady_clock::now(), false};
    ++ch.count;
    ++m_total;
}

void MixCore::FreeWave(WaveHandle wave)
{
    Samples &s = samplesOf(wave, "release");
    {
        std::lock_guard lock(m_mutex);
        dropEntriesLocked([&](const Entry &e) { return e.handle == wave.id(); });
    }
    m_handles.erase(wave.id());
    letGo(&s);
}

void MixCore::DropWave(WaveHandle wave)
{
    Samples &s = samplesOf(wave, "drop");
    m_handles.erase(wave.id());
    letGo(&s);
}

void MixCore::StopAll()
{
    // Queues only: the samples they held are freed by the next call from the
    // window's thread, so this may run on the output's own thread.
    std::lock_guard lock(m_mutex);
    for (Channel &ch : m_channels)
        dropChannelLocked(ch);
}

void MixCore::DropStarted()
{
    std::lock_guard lock(m_mutex);
    dropEntriesLocked([](const Entry &e) { return e.started; });
}

void MixCore::DropUnstartedQueuedBefore(std::chrono::steady_clock::time_point cutoff)
{
    std::lock_guard lock(m_mutex);
    dropEntriesLocked([&](const Entry &e) { return !e.started && e.queuedAt < cutoff; });
}

template <typename Drop>
void MixCore::dropEntriesLocked(Drop drop)
{
    // Takes the entries off in place, keeping the order of the rest.
    for (Channel &ch : m_channels) {
        int kept = 0;
        for (int i = 0; i < ch.count; ++i) {
            const Entry e = ch.ring[std::size_t((ch.head + i) % kMaxSounds)];
            if (drop(e))
                continue;
            ch.ring[std::size_t((ch.head + kept) % kMaxSounds)] = e;
            ++kept;
        }
        m_total -= ch.count - kept;
        ch.count = kept;
    }
}

void MixCore::dropChannelLocked(Channel &ch)
{
    m_total -= ch.count;
    ch.head = 0;
    ch.count = 0;
}

bool MixCore::referencedLocked(const Samples *samples) const
{
    for (const Channel &ch : m_channels)
        for (int i = 0; i < ch.count; ++i)
            if (ch.ring[std::size_t((ch.head + i) % kMaxSounds)].samples == samples)
                return true;
    return false;
}

void MixCore::mixLocked(std::int32_t *acc, std::size_t frames)
{
    const std::size_t nch = std::size_t(m_spec.channels);
    for (Channel &ch : m_channels) {
        std::size_t done = 0;
        while (done < frames && ch.count > 0) {
            Entry &e = ch.ring[std::size_t(ch.head)];
            const Samples &w = *e.samples;
            e.started = true;
            const std::size_t n = std::min(frames - done, w.frames - e.pos);
            const std::int16_t *src = w.data.data() + e.pos * nch;
            std::int32_t *dst = acc + done * nch;
            for (std::size_t i = 0; i < n * nch; ++i)
                dst[i] += src[i];
            done += n;
            e.pos += n;
            if (e.pos == w.frames) {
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
void MixCore::renderAs(Sample *out, std::size_t frames)
{
    while (frames > 0) {
        std::lock_guard lock(m_mutex);
        const std::size_t nch = std::size_t(m_spec.channels);
        const std::size_t n = std::min(frames, kChunkFrames);
        const bool busy = m_total > 0;
        std::int32_t *acc = m_acc.data();
        std::fill_n(acc, n * nch, 0);
        mixLocked(acc, n);
        for (std::size_t i = 0; i < n * nch; ++i) {
            const std::int16_t s = clip16(acc[i]);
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

void MixCore::Render(std::int16_t *out, std::size_t frames) { renderAs(out, frames); }
void MixCore::Render(float *out, std::size_t frames) { renderAs(out, frames); }

void MixCore::RenderBytes(std::uint8_t *out, std::size_t bytes)
{
    // The device's buffer is suitably aligned for its own sample format.
    const std::size_t nch = std::size_t(m_spec.channels);
    const std::size_t sampleBytes =
        m_spec.format == MixSpec::Format::F32 ? sizeof(float) : sizeof(std::int16_t);
    const std::size_t frames = bytes / (sampleBytes * nch);
    if (m_spec.format == MixSpec::Format::F32)
        renderAs(reinterpret_cast<float *>(out), frames);
    else
        renderAs(reinterpret_cast<std::int16_t *>(out), frames);
    const std::size_t used = frames * sampleBytes * nch;
    if (used < bytes)
        std::memset(out + used, 0, bytes - used);
}

int MixCore::QueuedSounds() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

int MixCore::QueuedSounds(int channel) const
{
    if (channel < 0 || channel >= kChannelCount)
        return 0;
    std::lock_guard lock(m_mutex);
    return m_channels[std::size_t(channel)].count;
}

std::size_t MixCore::SampleBytes() const
{
    std::size_t bytes = 0;
    for (const auto &[ptr, s] : m_samples)
        bytes += s->data.capacity() * sizeof(std::int16_t);
    return bytes;
}

std::uint64_t MixCore::FramesSilent() const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_total > 0)
            return 0;
    }
    return m_rendered.load(std::memory_order_relaxed) - m_lastBusy.load(std::memory_order_relaxed);
}

}  // namespace sound
