// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The story's four sound effects, synthesised by our own code. Everything is
// deterministic (a seeded generator), so every build writes the same bytes.
// The files use different PCM formats on purpose: the mixer converts them all.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/assetgen.h"

namespace {

constexpr double kPi = std::numbers::pi;

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    double uniform() { return double(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

private:
    std::uint64_t m_state;
};

// One channel of samples in [-1, 1] at a given rate.
struct Track {
    int rate;
    std::vector<double> s;
    Track(int r, double seconds)
        : rate(r)
        , s(std::size_t(std::lround(seconds * r)), 0.0)
    {
    }
    double t(std::size_t i) const { return double(i) / rate; }
};

// Raised-cosine fade in over the first `in` seconds and out over the last `out`.
void fade(std::vector<double> &s, int rate, double in, double out)
{
    const std::size_t nIn = std::min(s.size(), std::size_t(in * rate));
    const std::size_t nOut = std::min(s.size(), std::size_t(out * rate));
    for (std::size_t i = 0; i < nIn; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(nIn));
    for (std::size_t i = 0; i < nOut; ++i)
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(nOut));
}

// Scales all channels together so that the loudest sample is `peak`.
void normalise(std::vector<std::vector<double> *> channels, double peak)
{
    double most = 0.0;
    for (const auto *c : channels)
        for (double v : *c)
            most = std::max(most, std::abs(v));
    if (most <= 0.0)
        return;
    for (auto *c : channels)
        for (double &v : *c)
            v *= peak / most;
}

void put16(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t> &out, const char *tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(tag[i]));
}

// Writes a canonical PCM wave file; `channels` are the interleaved tracks.
// A little triangular dither keeps the quiet tails smooth at 8 bits.
void writeWave(const std::filesystem::path &file, int rate, int bits,
               const std::vector<const std::vector<double> *> &channels, std::uint64_t seed)
{
    const std::size_t frames = channels.front()->size();
    const std::uint32_t nch = std::uint32_t(channels.size());
    const std::uint32_t bytesPerSample = std::uint32_t(bits / 8);
    const std::uint32_t dataBytes = std::uint32_t(frames * nch * bytesPerSample);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes + (dataBytes & 1u));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, nch);
    put32(out, std::uint32_t(rate));
    put32(out, std::uint32_t(rate) * nch * bytesPerSample);
    put16(out, nch * bytesPerSample);
    put16(out, std::uint32_t(bits));
    putTag(out, "data");
    put32(out, dataBytes);

    Random dither(seed);
    const double full = bits == 8 ? 127.0 : 32767.0;
    for (std::size_t i = 0; i < frames; ++i) {
        for (const auto *c : channels) {
            const double tpdf = (dither.uniform() + dither.uniform()) * 0.5;
            const long q = std::clamp(std::lround((*c)[i] * full + tpdf), -long(full) - 1, long(full));
            if (bits == 8)
                out.push_back(std::uint8_t(q + 128));
            else
                put16(out, std::uint32_t(std::uint16_t(std::int16_t(q))));
        }
    }
    if (dataBytes & 1u)
        out.push_back(0);  // pad byte of an odd-size chunk

    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (f)
        f.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
    if (f)
        f.close();
    if (!f)
        throw std::runtime_error("cannot write " + file.string());
}

// 1.wav: a short woody click, 60 ms, 8-bit mono at 11025 Hz.
void writeClick(const std::filesystem::path &file)
{
    Track tr(11025, 0.060);
    Random rng(0x11C11C);
    double lp = 0.0;
    for (std::size_t i = 0; i < tr.s.size(); ++i) {
        const double t = tr.t(i);
        double v = 0.9 * std::sin(2 * kPi * 1350.0 * t) * std::exp(-t / 0.009)
            + 0.45 * std::sin(2 * kPi * 2650.0 * t + 0.7) * std::exp(-t / 0.004)
            + 0.25 * std::sin(2 * kPi * 520.0 * t) * std::exp(-t / 0.016);
        // A soft noise tick in the first few milliseconds gives it its edge.
        lp += 0.45 * (rng.uniform() - lp);
        v += 0.5 * lp * std::exp(-t / 0.0015);
        tr.s[i] = v;
    }
    fade(tr.s, tr.rate, 0.0008, 0.012);
    normalise({&tr.s}, 0.70);
    writeWave(file, tr.rate, 8, {&tr.s}, 0x1);
}

// moji.wav: a soft rising blip for each caption, 80 ms, 16-bit mono at 22050 Hz.
void writeBlip(const std::filesystem::path &file)
{
    Track tr(22050, 0.080);
    double phase = 0.0;
    for (std::size_t i = 0; i < tr.s.size(); ++i) {
        const double t = tr.t(i);
        // Glide from C6 up to E6 over the first 25 ms.
        const double glide = std::min(1.0, t / 0.025);
        const double f = 1046.5 * std::pow(1318.5 / 1046.5, glide);
        phase += 2 * kPi * f / tr.rate;
        const double env = std::exp(-t / 0.028);
        tr.s[i] = env * (std::sin(phase) + 0.12 * std::sin(2 * phase) + 0.04 * std::sin(3 * phase));
    }
    fade(tr.s, tr.rate, 0.004, 0.015);
    normalise({&tr.s}, 0.40);
    writeWave(file, tr.rate, 16, {&tr.s}, 0x2);
}

// 2.wav: the cue at the brick prompt, a rising two-note chime (G5 then C6),
// 0.4 s, 16-bit stereo at 44100 Hz, the notes placed a little apart.
void writeChime(const std::filesystem::path &file)
{
    Track left(44100, 0.40), right(44100, 0.40);
    struct Note {
        double start, freq, pan;  // pan -1 left .. +1 right
    };
    const Note notes[] = {{0.0, 783.99, -0.35}, {0.11, 1046.50, 0.35}};
    for (const Note &n : notes) {
        const double gl = std::cos((n.pan + 1) * kPi / 4);  // equal-power placement
        const double gr = std::sin((n.pan + 1) * kPi / 4);
        for (std::size_t i = 0; i < left.s.size(); ++i) {
            const double t = left.t(i) - n.start;
            if (t < 0)
                continue;
            const double attack = std::min(1.0, t / 0.006);
            const double v = attack
                * (std::sin(2 * kPi * n.freq * t) * std::exp(-t / 0.16)
                   + 0.30 * std::sin(2 * kPi * 2 * n.freq * t) * std::exp(-t / 0.07)
                   + 0.08 * std::sin(2 * kPi * 3 * n.freq * t) * std::exp(-t / 0.04));
            left.s[i] += gl * v;
            right.s[i] += gr * v;
        }
    }
    fade(left.s, left.rate, 0.0, 0.04);
    fade(right.s, right.rate, 0.0, 0.04);
    normalise({&left.s, &right.s}, 0.70);
    writeWave(file, left.rate, 16, {&left.s, &right.s}, 0x3);
}

// baku.wav: the brick explosion, about a second, 16-bit mono at 22050 Hz: a
// crack, a noise burst whose brightness falls away, and a decaying low rumble.
void writeExplosion(const std::filesystem::path &file)
{
    Track tr(22050, 1.05);
    Random rng(0xBA4B);
    double lp1 = 0.0, lp2 = 0.0;  // two one-pole low-passes: the burst
    double brown = 0.0, rumbleLp = 0.0;
    double rumblePhase = 0.0;
    for (std::size_t i = 0; i < tr.s.size(); ++i) {
        const double t = tr.t(i);
        const double white = rng.uniform();

        // Burst: cut-off falls from 5 kHz to 250 Hz.
        const double cutoff = 250.0 + 4750.0 * std::exp(-t / 0.12);
        const double a = 1.0 - std::exp(-2 * kPi * cutoff / tr.rate);
        lp1 += a * (white - lp1);
        lp2 += a * (lp1 - lp2);
        const double burst = lp2 * std::exp(-t / 0.20) * 2.2;

        // Rumble: a falling low tone roughened by brown noise.
        brown = 0.995 * brown + 0.05 * white;
        rumbleLp += 0.02 * (brown - rumbleLp);
        const double f = 32.0 + 28.0 * std::exp(-t / 0.25);
        rumblePhase += 2 * kPi * f / tr.rate;
        const double rumble
            = (0.6 * std::sin(rumblePhase) + 3.0 * rumbleLp) * std::exp(-t / 0.38) * std::min(1.0, t / 0.012);

        // Crack: the first few milliseconds of bright noise.
        const double crack = white * std::exp(-t / 0.004) * 0.6;

        const double v = burst + 0.8 * rumble + crack;
        tr.s[i] = std::tanh(1.6 * v);  // rounds the peaks off instead of clipping
    }
    // Remove any slow offset the brown noise leaves (a 20 Hz high-pass).
    const double hp = std::exp(-2 * kPi * 20.0 / tr.rate);
    double prevIn = 0.0, prevOut = 0.0;
    for (double &v : tr.s) {
        const double out = hp * (prevOut + v - prevIn);
        prevIn = v;
        prevOut = out;
        v = out;
    }
    fade(tr.s, tr.rate, 0.001, 0.12);
    normalise({&tr.s}, 0.85);
    writeWave(file, tr.rate, 16, {&tr.s}, 0x4);
}

}  // namespace

void assetgen::writeSounds(const std::filesystem::path &datDir)
{
    writeClick(datDir / "1.wav");
    writeBlip(datDir / "moji.wav");
    writeChime(datDir / "2.wav");
    writeExplosion(datDir / "baku.wav");
}
