// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "wavemixcore.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>

#include "wavefile.h"

// Converts wave files to 16-bit samples in the output's rate and channel count, queues them on
// channels and sums the channels into the buffers given to render and renderBytes. The conversion
// is done once, when a wave is opened, so play only adds a queue entry and mixing only adds
// samples. The queues, the channel mask and each wave's count of queued entries are guarded by
// m_mutex; the set of waves and the list of given-up ones are changed outside it, so the calls
// that touch them belong on one thread. A wave given up while queued lives until its entries are
// gone and a later drain() frees it.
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

// Frees the stream on every way out of convertPcm, the throws included.
struct StreamDeleter {
    void operator()(SDL_AudioStream *s) const { SDL_FreeAudioStream(s); }
};

// Converts interleaved PCM with SDL's own converter (format, channels, rate)
// into signed 16-bit at the given rate and channel count.
std::vector<std::int16_t> convertPcm(const void *data, std::size_t bytes, SDL_AudioFormat fromFormat,
                                     int fromChannels, int fromRate, int toChannels, int toRate,
                                     std::string_view name)
{
    // Makes the error at the moment of the call, so sdlError() is read before another SDL call can
    // replace the reason.
    auto fail = [&](const char *step) -> EWaveMixError {
        return EWaveMixError(std::string(name) + ": cannot convert the sound (" + step + ": " +
                             sdlError() + ")");
    };
    const std::size_t fromFrameBytes = SDL_AUDIO_BITSIZE(fromFormat) / 8 * std::size_t(fromChannels);
    const std::uint64_t inFrames = bytes / fromFrameBytes;
    // Rounded up, so that a last partial frame is kept: 1000 frames from 44100 to 48000 Hz come to
    // 1088.4 and give 1089.
    const std::uint64_t wanted =
        (inFrames * std::uint64_t(toRate) + std::uint64_t(fromRate) - 1) / std::uint64_t(fromRate);
    // SDL works in float and counts in int: keep far from both limits.
    if (wanted * std::uint64_t(std::max(fromChannels, toChannels)) * sizeof(float) > kMaxConvertedBytes)
        throw EWaveMixError(std::string(name) + ": the sound is too long");

    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(SDL_NewAudioStream(
        fromFormat, Uint8(fromChannels), fromRate, AUDIO_S16SYS, Uint8(toChannels), toRate));
    if (!stream)
        throw fail("SDL_NewAudioStream");
    // In pieces, so that SDL's own buffers stay small whatever the length.
    const std::size_t piece = kPieceFrames * fromFrameBytes;
    const auto *bytesIn = static_cast<const std::uint8_t *>(data);
    for (std::size_t at = 0; at < bytes; at += piece) {
        // The last piece may be shorter. A full one of 8 channels at 16 bits is 16384 * 16 =
        // 262144 bytes, well within the int that SDL takes.
        const std::size_t n = std::min(piece, bytes - at);
        if (SDL_AudioStreamPut(stream.get(), bytesIn + at, int(n)) != 0)
            throw fail("SDL_AudioStreamPut");
    }
    // From 96000 to 44100 Hz the ratio rounds up to 3, which makes 3 * 512 + 64 = 1600 frames of
    // silence. At equal rates there is no resampler to empty.
    if (fromRate != toRate) {
        // SDL 2's resampler keeps back the input it needs for its right-hand
        // filter taps (512 frames, more when downsampling), and its flush does
        // not always push that out. Silence after the end brings it all out;
        // the output is then cut to the converted length.
        const std::size_t padFrames =
            std::size_t(512) * std::size_t((fromRate + toRate - 1) / toRate) + 64;
        // Unsigned 8-bit samples are silent at their midpoint 0x80; zeros there would be a full
        // negative swing and end the sound with a click.
        const std::vector<std::uint8_t> silence(
            padFrames * fromFrameBytes, fromFormat == AUDIO_U8 ? std::uint8_t(0x80) : std::uint8_t(0));
        if (SDL_AudioStreamPut(stream.get(), silence.data(), int(silence.size())) != 0)
            throw fail("SDL_AudioStreamPut");
    }
    // The flush has to come before the count is asked for, or samples still held in the stream
    // would be missing from it.
    if (SDL_AudioStreamFlush(stream.get()) != 0)
        throw fail("SDL_AudioStreamFlush");
    const int available = SDL_AudioStreamAvailable(stream.get());
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(toChannels);
    // The upper bound cuts off what the silence added; a stream that gave less than expected just
    // makes a shorter sound.
    const std::size_t frames =
        std::min<std::uint64_t>(available > 0 ? std::size_t(available) / frameBytes : 0, wanted);
    std::vector<std::int16_t> out(frames * std::size_t(toChannels));
    if (frames > 0) {
        const int got = SDL_AudioStreamGet(stream.get(), out.data(), int(frames * frameBytes));
        if (got < 0)
            throw fail("SDL_AudioStreamGet");
        // SDL may hand over less than was asked for; the vector shrinks to the whole frames
        // received.
        out.resize(std::size_t(got) / frameBytes * std::size_t(toChannels));
    }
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

// Loud sounds together can leave the 16-bit range: 30000 + 30000 becomes 32767 here, where a bare
// cast would wrap to -5536.
std::int16_t clip16(std::int32_t v)
{
    return std::int16_t(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

WaveMixCore::WaveMixCore(const MixSpec &spec)
{
    if (spec.channels < 1 || spec.channels > wavefile::kMaxChannels || spec.rate < 1000 ||
        spec.rate > int(wavefile::kMaxRate))
        throw EWaveMixError("unsupported output format");
    m_spec = spec;
    // Room for one chunk, made ahead so that rendering allocates nothing.
    m_acc.assign(kChunkFrames * std::size_t(spec.channels), 0);
}

WaveMixCore::~WaveMixCore() = default;

// The order matters: stopAll() empties the queues so that mixing cannot reach any samples while
// they are replaced outside the lock, and drain() then frees the given-up waves instead of
// converting them. No play may come in before this returns. Handles stay valid, since each wave is
// changed in place.
void WaveMixCore::respec(const MixSpec &spec)
{
    if (spec.channels < 1 || spec.channels > wavefile::kMaxChannels || spec.rate < 1000 ||
        spec.rate > int(wavefile::kMaxRate))
        throw EWaveMixError("unsupported output format");
    stopAll();
    drain();
    // A change of sample format alone needs no conversion: waves are held as 16-bit either way.
    if (spec.rate != m_spec.rate || spec.channels != m_spec.channels) {
        for (auto &[ptr, wave] : m_waves)
            convertHeld(*wave, spec);
    }
    std::lock_guard lock(m_mutex);
    m_spec = spec;
    m_acc.assign(kChunkFrames * std::size_t(spec.channels), 0);
}

// Works from the samples in memory, not from the file, so each change of rate converts an already
// converted sound. The new samples are complete before the wave is touched; a failed conversion
// leaves this wave as it was.
void WaveMixCore::convertHeld(Wave &wave, const MixSpec &to) const
{
    std::vector<std::int16_t> samples =
        convertPcm(wave.samples.data(), wave.samples.size() * sizeof(std::int16_t), AUDIO_S16SYS,
                   wave.channels, wave.rate, to.channels, to.rate, "wave");
    if (samples.empty())  // too short to survive the new rate: keep one silent frame
        samples.assign(std::size_t(to.channels), 0);
    wave.samples = std::move(samples);
    wave.channels = to.channels;
    wave.rate = to.rate;
    wave.frames = wave.samples.size() / std::size_t(to.channels);
}

// Bit n opens channel n. A channel that is closed loses its queue at once, while those that stay
// open play on: a mask of 1 keeps channel 0 and empties the rest.
void WaveMixCore::setChannels(std::uint8_t mask)
{
    std::lock_guard lock(m_mutex);
    for (int n = 0; n < kChannelCount; ++n) {
        if (!(mask & (1u << n)))
            dropChannelLocked(m_channels[n]);
    }
    m_mask = mask;
}

std::uint8_t WaveMixCore::channels() const
{
    std::lock_guard lock(m_mutex);
    return m_mask;
}

WaveHandle WaveMixCore::openWave(const std::filesystem::path &file)
{
    // Frees finished given-up waves first, so their memory is available for the new sound.
    drain();
    try {
        const std::vector<std::uint8_t> bytes = wavefile::readWholeFile(file);
        return openWave(bytes, file.string());
    } catch (const std::bad_alloc &) {
        throw EWaveMixError(file.string() + ": not enough memory for the sound");
    }
}

WaveHandle WaveMixCore::openWave(std::span<const std::uint8_t> bytes, std::string_view name)
{
    try {
        std::unique_ptr<Wave> wave = convert(bytes, name);
        Wave *handle = wave.get();
        // The handle is the wave's own address and also its key here. No lock is needed, as no
        // queue refers to the new wave yet.
        m_waves.emplace(handle, std::move(wave));
        return handle;
    } catch (const std::bad_alloc &) {
        throw EWaveMixError(std::string(name) + ": not enough memory for the sound");
    }
}

std::unique_ptr<Wave> WaveMixCore::convert(std::span<const std::uint8_t> bytes,
                                           std::string_view name) const
{
    const wavefile::PcmView pcm = wavefile::parse(bytes, name);
    // Wave files store 16-bit samples little-endian on every machine; the converted ones are in
    // the machine's own order.
    const SDL_AudioFormat from = pcm.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    auto wave = std::make_unique<Wave>();
    wave->samples = convertPcm(pcm.data.data(), pcm.data.size(), from, pcm.channels, int(pcm.rate),
                               m_spec.channels, m_spec.rate, name);
    wave->channels = m_spec.channels;
    wave->rate = m_spec.rate;
    wave->frames = wave->samples.size() / std::size_t(m_spec.channels);
    if (wave->frames == 0)
        throw EWaveMixError(std::string(name) + ": the sound is too short to play");
    return wave;
}

// Looks the pointer up before anything is read through it, so a handle whose wave is gone is
// refused and not followed.
Wave &WaveMixCore::checkedWave(WaveHandle wave, const char *what) const
{
    if (!wave)
        throw EWaveMixError(std::string(what) + ": no wave (null handle)");
    if (!m_waves.count(wave))
        throw EWaveMixError(std::string(what) + ": not a wave of this mixer");
    return *wave;
}

void WaveMixCore::play(int channel, WaveHandle wave, int loops)
{
    // Before the handle is checked, as this may free the very wave it names.
    drain();
    Wave &w = checkedWave(wave, "play");
    if (channel < 0 || channel >= kChannelCount)
        throw EWaveMixError("play: no channel " + std::to_string(channel));
    if (loops < 0)
        throw EWaveMixError("play: negative loop count");
    std::lock_guard lock(m_mutex);
    if (w.abandoned)
        throw EWaveMixError("play: the wave has been given up");
    if (!(m_mask & (1u << channel)))
        throw EWaveMixError("play: channel " + std::to_string(channel) + " is not open");
    // The limit counts all channels together. As a ring index also wraps at kMaxSounds, no single
    // channel can overrun its ring.
    if (m_total >= kMaxSounds)
        throw EWaveMixError("play: too many sounds waiting (at most " +
                            std::to_string(kMaxSounds) + ")");
    Channel &ch = m_channels[channel];
    // The new entry goes behind the last one, wrapping round: with the head in the last slot and
    // one sound waiting, it lands in slot 0.
    ch.ring[(ch.head + ch.count) % kMaxSounds] = Entry{&w, 0, loops};
    ++ch.count;
    ++m_total;
    ++w.queued;
}

// Cuts the sound off even while it plays. A wave already given up is accepted too, and has to
// leave m_abandoned as well, or a later drain() would read freed memory.
void WaveMixCore::freeWave(WaveHandle wave)
{
    Wave &w = checkedWave(wave, "release");
    {
        std::lock_guard lock(m_mutex);
        removeWaveLocked(&w);
    }
    // No channel refers to it any more, so the audio thread cannot reach it.
    std::erase(m_abandoned, &w);
    m_waves.erase(&w);
    drain();
}

// Unlike freeWave, lets the queued entries play to their end, loops included. A second call on a
// wave that is still queued does nothing, so the list holds it once.
void WaveMixCore::abandonWave(WaveHandle wave)
{
    Wave &w = checkedWave(wave, "abandon");
    bool idle;
    {
        std::lock_guard lock(m_mutex);
        if (w.abandoned)
            return;
        // Set under the lock that also reads the count: play refuses the wave from here on, so the
        // count can only fall and an idle wave stays idle after the lock is released.
        w.abandoned = true;
        idle = w.queued == 0;
    }
    if (idle)
        m_waves.erase(&w);
    else
        m_abandoned.push_back(&w);
}

// Frees the given-up waves that no queue refers to any more and returns how many. It runs on the
// caller's thread, which keeps the freeing out of the mixing.
std::size_t WaveMixCore::drain()
{
    if (m_abandoned.empty())
        return 0;
    std::vector<Wave *>::iterator done;
    {
        // Only the flag test runs under the lock; the freeing comes after it.
        std::lock_guard lock(m_mutex);
        // Waves still queued move to the front and the finished ones to the back: with counts 2, 0
        // and 1, two stay and one is freed.
        done = std::partition(m_abandoned.begin(), m_abandoned.end(),
                              [](const Wave *w) { return w->queued != 0; });
    }
    const std::size_t n = std::size_t(m_abandoned.end() - done);
    for (auto it = done; it != m_abandoned.end(); ++it)
        m_waves.erase(*it);
    m_abandoned.erase(done, m_abandoned.end());
    if (n > 0 && m_abandoned.empty())
        giveBackFreedMemory();
    return n;
}

void WaveMixCore::stopAll()
{
    std::lock_guard lock(m_mutex);
    for (Channel &ch : m_channels)
        dropChannelLocked(ch);
}

// The caller holds m_mutex. The counts go down entry by entry, since one wave may be queued
// several times on the channel.
void WaveMixCore::dropChannelLocked(Channel &ch)
{
    for (int i = 0; i < ch.count; ++i)
        --ch.ring[(ch.head + i) % kMaxSounds].wave->queued;
    m_total -= ch.count;
    ch.head = 0;
    ch.count = 0;
}

// Closes the gaps in place, with m_mutex held by the caller. From A B A C, removing A leaves B C,
// and both counts drop by 2. The write position is never ahead of the read position, so no entry
// is overwritten before it has been looked at.
void WaveMixCore::removeWaveLocked(Wave *wave)
{
    for (Channel &ch : m_channels) {
        int kept = 0;
        for (int i = 0; i < ch.count; ++i) {
            const Entry e = ch.ring[(ch.head + i) % kMaxSounds];
            if (e.wave == wave)
                continue;
            ch.ring[(ch.head + kept) % kMaxSounds] = e;
            ++kept;
        }
        m_total -= ch.count - kept;
        ch.count = kept;
    }
    wave->queued = 0;
}

// Adds to what acc holds, so the caller clears it first and holds m_mutex. Channels sound
// together, while the entries of one channel follow each other.
void WaveMixCore::mixLocked(std::int32_t *acc, std::size_t frames)
{
    const std::size_t nch = std::size_t(m_spec.channels);
    for (Channel &ch : m_channels) {
        std::size_t done = 0;
        while (done < frames && ch.count > 0) {
            Entry &e = ch.ring[ch.head];
            const Wave &w = *e.wave;
            // Up to the end of the wave or of the chunk, whichever comes first. With 512 frames
            // wanted and 300 left in the wave, the next entry supplies the other 212 in the same
            // pass, without a gap.
            const std::size_t n = std::min(frames - done, w.frames - e.pos);
            const std::int16_t *src = w.samples.data() + e.pos * nch;
            std::int32_t *dst = acc + done * nch;
            for (std::size_t i = 0; i < n * nch; ++i)
                dst[i] += src[i];
            done += n;
            e.pos += n;
            if (e.pos == w.frames) {
                // Counts the repeats after the first playing: 0 plays the wave once, 2 plays it
                // three times.
                if (e.loopsLeft > 0) {
                    --e.loopsLeft;
                    e.pos = 0;
                } else {
                    // Ended: off the queue. A given-up wave is freed later by drain().
                    --e.wave->queued;
                    ch.head = (ch.head + 1) % kMaxSounds;
                    --ch.count;
                    --m_total;
                }
            }
        }
    }
}

// Takes the lock anew for each chunk, so another thread waits for one chunk at most and not for
// the whole buffer. With nothing queued, the output is silence.
template <typename Sample>
void WaveMixCore::renderAs(Sample *out, std::size_t frames)
{
    while (frames > 0) {
        std::lock_guard lock(m_mutex);
        const std::size_t nch = std::size_t(m_spec.channels);
        const std::size_t n = std::min(frames, kChunkFrames);
        std::int32_t *acc = m_acc.data();
        std::fill_n(acc, n * nch, 0);
        mixLocked(acc, n);
        for (std::size_t i = 0; i < n * nch; ++i) {
            const std::int16_t s = clip16(acc[i]);
            // Scales to the range from -1 to just under 1: 16384 becomes 0.5.
            if constexpr (std::is_same_v<Sample, float>)
                out[i] = float(s) * (1.0f / 32768.0f);
            else
                out[i] = s;
        }
        out += n * nch;
        frames -= n;
        // Relaxed is enough for a plain running count, which orders no other data.
        m_rendered.fetch_add(n, std::memory_order_relaxed);
    }
}

void WaveMixCore::render(std::int16_t *out, std::size_t frames) { renderAs(out, frames); }
void WaveMixCore::render(float *out, std::size_t frames) { renderAs(out, frames); }

void WaveMixCore::renderBytes(std::uint8_t *out, std::size_t bytes)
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
    // A remainder smaller than a frame is filled with zeros: of 1026 bytes of float stereo, 128
    // frames take 1024 and the last 2 are cleared.
    const std::size_t used = frames * sampleBytes * nch;
    if (used < bytes)
        std::memset(out + used, 0, bytes - used);
}

int WaveMixCore::queuedSounds() const
{
    std::lock_guard lock(m_mutex);
    return m_total;
}

int WaveMixCore::queuedSounds(int channel) const
{
    // A channel that does not exist has nothing queued; unlike play, this does not throw.
    if (channel < 0 || channel >= kChannelCount)
        return 0;
    std::lock_guard lock(m_mutex);
    return m_channels[channel].count;
}
