// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/waveconvert.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "sound/mixererror.h"
#include "sound/sdlerror.h"
#include "sound/wavefile.h"

namespace sound {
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
std::vector<std::int16_t> convertPcm(const void *data, std::size_t bytes, SDL_AudioFormat fromFormat, int fromChannels,
                                     int fromRate, int toChannels, int toRate, std::string_view name)
{
    auto fail = [&](const char *step) -> MixerError {
        return MixerError(std::string(name) + ": cannot convert the sound (" + step + ": " + sdlError() + ")");
    };
    const std::size_t fromFrameBytes = SDL_AUDIO_BITSIZE(fromFormat) / 8 * std::size_t(fromChannels);
    const std::uint64_t inFrames = bytes / fromFrameBytes;
    const std::uint64_t wanted
        = (inFrames * std::uint64_t(toRate) + std::uint64_t(fromRate) - 1) / std::uint64_t(fromRate);
    // SDL works in float and counts in int: keep far from both limits.
    if (wanted * std::uint64_t(std::max(fromChannels, toChannels)) * sizeof(float) > kMaxConvertedBytes)
        throw MixerError(std::string(name) + ": the sound is too long");

    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
        SDL_NewAudioStream(fromFormat, Uint8(fromChannels), fromRate, AUDIO_S16SYS, Uint8(toChannels), toRate));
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
        const std::size_t n
            = std::min(std::size_t(std::max(available, 0)) / frameBytes * std::size_t(toChannels), room);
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
        const std::size_t padFrames = std::size_t(512) * std::size_t((fromRate + toRate - 1) / toRate) + 64;
        const std::vector<std::uint8_t> silence(padFrames * fromFrameBytes,
                                                fromFormat == AUDIO_U8 ? std::uint8_t(0x80) : std::uint8_t(0));
        if (SDL_AudioStreamPut(stream.get(), silence.data(), int(silence.size())) != 0)
            throw fail("SDL_AudioStreamPut");
    }
    if (SDL_AudioStreamFlush(stream.get()) != 0)
        throw fail("SDL_AudioStreamFlush");
    take();
    return out;
}

}  // namespace

ConvertedWave convertWave(std::span<const std::uint8_t> bytes, const MixSpec &spec, std::string_view name)
{
    const wavefile::PcmView pcm = wavefile::parse(bytes, name);
    const SDL_AudioFormat from = pcm.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    ConvertedWave wave;
    wave.data = convertPcm(pcm.data.data(), pcm.data.size(), from, pcm.channels, int(pcm.rate), spec.channels,
                           spec.rate, name);
    wave.data.shrink_to_fit();
    wave.frames = wave.data.size() / std::size_t(spec.channels);
    if (wave.frames == 0)
        throw MixerError(std::string(name) + ": the sound is too short to play");
    return wave;
}

}  // namespace sound
