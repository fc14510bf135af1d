// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The bundled sounds that the asset generator synthesises.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/assetgen.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wavbuilder.h"
#include "sound/wavefile.h"

using namespace sound;
using namespace wavtest;

namespace {

// Sample i of channel c as a value in [-1, 1].
double sampleAt(const wavefile::PcmView &v, std::size_t i, int c)
{
    // Channels are interleaved, and k counts samples rather than bytes: in stereo, frame 3 of
    // channel 1 is sample 3 * 2 + 1 = 7.
    const std::size_t k = i * std::size_t(v.channels) + std::size_t(c);
    // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -1.0 and 255 gives 127/128.
    if (v.bitsPerSample == 8)
        return (int(v.data[k]) - 128) / 128.0;
    // The low byte comes first, and the cast restores the sign: bytes 0x00 0x80 join to 32768,
    // which becomes -32768 and so -1.0.
    return std::int16_t(v.data[2 * k] | (v.data[2 * k + 1] << 8)) / 32768.0;
}

struct Expected {
    const char *name;
    int channels;
    std::uint32_t rate;
    int bits;
    double seconds;
};

}  // namespace

TEST(BundledSounds, FormatsLengthsAndLevels)
{
    TempFolder dir;
    assetgen::writeSounds(dir.path());
    const Expected all[] = {{"1.wav", 1, 11025, 8, 0.060},
                            {"moji.wav", 1, 22050, 16, 0.080},
                            {"2.wav", 2, 44100, 16, 0.400},
                            {"baku.wav", 1, 22050, 16, 1.05}};
    for (const Expected &e : all) {
        // The checks are shared by every row, so a failure needs the file name to be traceable.
        SCOPED_TRACE(e.name);
        const Bytes bytes = readFile(dir.path() / e.name);
        const wavefile::PcmView v = wavefile::parse(bytes, e.name);
        EXPECT_EQ(v.channels, e.channels);
        EXPECT_EQ(v.rate, e.rate);
        EXPECT_EQ(v.bitsPerSample, e.bits);
        // The length cannot be matched exactly, as 0.060 s at 11025 Hz is 661.5 frames; 2 ms
        // allows about 22 frames either way there.
        EXPECT_NEAR(double(v.frames) / v.rate, e.seconds, 0.002);
        double peak = 0, energy = 0;
        for (std::size_t i = 0; i < v.frames; ++i)
            for (int c = 0; c < v.channels; ++c) {
                const double s = sampleAt(v, i, c);
                peak = std::max(peak, std::abs(s));
                energy += s * s;
            }
        EXPECT_LT(peak, 0.9);  // never clipped
        EXPECT_GT(peak, 0.3);  // clearly heard
        // Root mean square over all channels together: a single spike could pass the peak check
        // above in an otherwise silent file.
        EXPECT_GT(std::sqrt(energy / double(v.frames * std::size_t(v.channels))), 0.05);
        // Faded out: the last sample of every channel is (nearly) silent.
        for (int c = 0; c < v.channels; ++c)
            EXPECT_LT(std::abs(sampleAt(v, v.frames - 1, c)), 0.02);
    }
}

TEST(BundledSounds, AreTheSameEveryTime)
{
    // Separate folders keep the second run from finding the first one's files.
    TempFolder a, b;
    assetgen::writeSounds(a.path());
    assetgen::writeSounds(b.path());
    for (const char *name : {"1.wav", "moji.wav", "2.wav", "baku.wav"})
        EXPECT_EQ(readFile(a.path() / name), readFile(b.path() / name)) << name;
}

TEST(BundledSounds, AWriteFailureNamesTheFile)
{
    TempFolder dir;
    try {
        assetgen::writeSounds(dir.path() / "no" / "such" / "folder");
        FAIL() << "wrote into a missing folder";
    } catch (const std::runtime_error &e) {
        // This relies on 1.wav being the first file whose write fails.
        EXPECT_NE(std::string(e.what()).find("1.wav"), std::string::npos) << e.what();
    }
}
