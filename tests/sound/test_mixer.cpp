// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The mixer without a device: every expectation is sample-exact, through
// render(). Waves are made at the output's own rate and layout, so SDL's
// converter passes them through unchanged.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <thread>
#include <vector>

#include "heard.h"
#include "mixcore.h"
#include "samples.h"
#include "tempfolder.h"
#include "wavbuilder.h"

using namespace sound;
using namespace wavtest;
using S = std::vector<std::int16_t>;

namespace {

constexpr int kRate = 48000;

class Mixer : public ::testing::Test {
protected:
    Mixer() : mix(MixSpec{kRate, 1, MixSpec::Format::S16}) { mix.SetChannels(63); }
    WaveHandle open(const S &s) { return mix.OpenWave(wav16(kRate, 1, s), "test.wav"); }
    S render(std::size_t frames)
    {
        S out(frames, 12345);
        mix.Render(out.data(), frames);
        return out;
    }
    MixCore mix;
};

}  // namespace

TEST(MixerBasics, StartsWithAllChannelsClosed)
{
    MixCore mix(MixSpec{kRate, 2, MixSpec::Format::S16});
    EXPECT_EQ(mix.Channels(), 0);
    const WaveHandle a = mix.OpenWave(wav16(kRate, 2, {1, 1}), "a.wav");
    EXPECT_THROW(mix.Play(0, a), EWaveMixError);
    mix.SetChannels(63);
    EXPECT_EQ(mix.Channels(), 63);
    mix.Play(0, a);
    EXPECT_EQ(mix.QueuedSounds(0), 1);
}

TEST_F(Mixer, SilenceWhenNothingPlays)
{
    EXPECT_EQ(render(5), S(5, 0));
    EXPECT_EQ(mix.FramesRendered(), 5u);
}

TEST_F(Mixer, QueueOrderOnOneChannel)
{
    const WaveHandle a = open({1, 2, 3});
    const WaveHandle b = open({10, 20});
    mix.Play(0, a);
    mix.Play(0, b);
    mix.Play(0, a);
    EXPECT_EQ(mix.QueuedSounds(0), 3);
    EXPECT_EQ(render(10), (S{1, 2, 3, 10, 20, 1, 2, 3, 0, 0}));
    EXPECT_EQ(mix.QueuedSounds(), 0);
}

TEST_F(Mixer, QueueRunsAcrossBlocksWithoutGaps)
{
    const WaveHandle a = open({1, 2, 3});
    const WaveHandle b = open({10, 20});
    mix.Play(0, a);
    mix.Play(0, b);
    EXPECT_EQ(render(2), (S{1, 2}));
    EXPECT_EQ(render(2), (S{3, 10}));
    EXPECT_EQ(render(2), (S{20, 0}));
}

TEST_F(Mixer, ChannelsOverlap)
{
    const WaveHandle a = open({100, 200, 300});
    const WaveHandle b = open({1, 2, 3, 4});
    mix.Play(0, a);
    mix.Play(1, b);
    mix.Play(5, a);
    EXPECT_EQ(render(5), (S{201, 402, 603, 4, 0}));
}

TEST_F(Mixer, IdleChannelStartsWithTheNextBlock)
{
    const WaveHandle longWave = open(S(100, 1));
    const WaveHandle a = open({1000, 2000});
    mix.Play(1, longWave);
    render(7);  // channel 1 is in the middle of its sound
    mix.Play(0, a);
    EXPECT_EQ(render(4), (S{1001, 2001, 1, 1}));
}

TEST_F(Mixer, BusyChannelQueuesBehindWithoutInterrupting)
{
    const WaveHandle a = open({1, 2, 3, 4});
    const WaveHandle b = open({50});
    mix.Play(0, a);
    EXPECT_EQ(render(2), (S{1, 2}));
    mix.Play(0, b);  // never interrupts what plays
    EXPECT_EQ(render(4), (S{3, 4, 50, 0}));
}

TEST_F(Mixer, LoopCountZeroPlaysOnceAndNPlaysNPlusOne)
{
    const WaveHandle a = open({7, 8});
    mix.Play(0, a, 0);
    EXPECT_EQ(render(4), (S{7, 8, 0, 0}));
    mix.Play(0, a, 2);
    EXPECT_EQ(render(8), (S{7, 8, 7, 8, 7, 8, 0, 0}));
    EXPECT_THROW(mix.Play(0, a, -1), EWaveMixError);
}

TEST_F(Mixer, AtMost99SoundsOverAllChannels)
{
    const WaveHandle a = open({1});
    for (int i = 0; i < 99; ++i)
        mix.Play(i % 6, a);
    EXPECT_EQ(mix.QueuedSounds(), 99);
    EXPECT_THROW(mix.Play(0, a), EWaveMixError);
    EXPECT_THROW(mix.Play(3, a), EWaveMixError);
    EXPECT_EQ(mix.QueuedSounds(), 99);
    // Nothing already queued was harmed: six channels each play one per frame.
    EXPECT_EQ(render(1), (S{6}));
    EXPECT_EQ(mix.QueuedSounds(), 93);
    mix.Play(0, a);  // room again
    EXPECT_EQ(mix.QueuedSounds(), 94);
}

TEST_F(Mixer, ClosedChannelsRefuse)
{
    const WaveHandle a = open({5});
    EXPECT_THROW(mix.Play(6, a), EWaveMixError);
    EXPECT_THROW(mix.Play(7, a), EWaveMixError);
    EXPECT_THROW(mix.Play(8, a), EWaveMixError);
    EXPECT_THROW(mix.Play(-1, a), EWaveMixError);
    mix.SetChannels(0x80);
    EXPECT_THROW(mix.Play(0, a), EWaveMixError);
    mix.Play(7, a);
    EXPECT_EQ(render(2), (S{5, 0}));
}

TEST_F(Mixer, ClosingAChannelDropsItsQueue)
{
    const WaveHandle a = open({5, 5, 5});
    mix.Play(0, a);
    mix.Play(1, a);
    mix.SetChannels(0x02);
    EXPECT_EQ(mix.QueuedSounds(), 1);
    EXPECT_EQ(render(4), (S{5, 5, 5, 0}));
}

TEST_F(Mixer, ReleasingAWaitingWave)
{
    const WaveHandle a = open({1, 2});
    const WaveHandle b = open({30, 40});
    mix.Play(0, a);
    mix.Play(0, b);
    mix.Play(1, b);
    EXPECT_EQ(mix.WaveCount(), 2u);
    mix.FreeWave(b);
    EXPECT_EQ(mix.WaveCount(), 1u);
    EXPECT_EQ(mix.QueuedSounds(), 1);
    EXPECT_EQ(render(4), (S{1, 2, 0, 0}));
}

TEST_F(Mixer, ReleasingAPlayingWaveStopsItAndTheQueueMovesOn)
{
    const WaveHandle a = open({1, 2, 3, 4, 5});
    const WaveHandle b = open({70, 80});
    mix.Play(0, a);
    mix.Play(0, b);
    mix.Play(2, a);
    EXPECT_EQ(render(2), (S{2, 4}));
    mix.FreeWave(a);
    EXPECT_EQ(mix.QueuedSounds(), 1);
    EXPECT_EQ(render(3), (S{70, 80, 0}));
}

TEST_F(Mixer, ReleasingNullOrUnknownIsRefused)
{
    EXPECT_THROW(mix.FreeWave(WaveHandle{}), EWaveMixError);
    const WaveHandle a = open({1});
    mix.FreeWave(a);
    EXPECT_THROW(mix.FreeWave(a), EWaveMixError);  // already gone
    EXPECT_THROW(mix.Play(0, WaveHandle{}), EWaveMixError);
    EXPECT_THROW(mix.DropWave(WaveHandle{}), EWaveMixError);
    EXPECT_THROW(mix.DropWave(a), EWaveMixError);
    // A handle of another mixer is not one of this mixer's.
    MixCore other(MixSpec{kRate, 1, MixSpec::Format::S16});
    const WaveHandle b = other.OpenWave(wav16(kRate, 1, {1}), "b.wav");
    EXPECT_THROW(mix.Play(0, b), EWaveMixError);
}

TEST_F(Mixer, SumsAreClippedOnceAtTheEnd)
{
    const WaveHandle hi = open({30000, 30000, -30000});
    const WaveHandle lo = open({-30000, 30000, -30000});
    mix.Play(0, hi);
    mix.Play(1, hi);
    mix.Play(2, lo);
    // 30000 + 30000 - 30000: the wide sum is not clipped on its way.
    // 30000 * 3 clips to 32767; -30000 * 3 clips to -32768.
    EXPECT_EQ(render(3), (S{30000, 32767, -32768}));
}

TEST(MixerBasics, FloatOutputIsTheSameMixScaled)
{
    MixCore mix(MixSpec{kRate, 2, MixSpec::Format::F32});
    mix.SetChannels(3);
    const WaveHandle a = mix.OpenWave(wav16(kRate, 2, {16384, -16384, 32767, -32768}), "a.wav");
    mix.Play(0, a);
    mix.Play(1, a);
    std::vector<float> out(6, 9.0f);
    mix.Render(out.data(), 3);
    EXPECT_EQ(out, (std::vector<float>{1.0f - 1.0f / 32768, -1.0f, 32767.0f / 32768, -1.0f, 0, 0}));
}

TEST_F(Mixer, DroppedWaveIsFreedOnlyAfterItsSoundsEnd)
{
    const WaveHandle a = open({1, 2, 3, 4});
    mix.Play(0, a);
    mix.Play(0, a);
    const std::size_t held = mix.SampleBytes();
    EXPECT_GT(held, 0u);
    mix.DropWave(a);
    EXPECT_EQ(mix.WaveCount(), 0u);
    EXPECT_EQ(mix.SampleBytes(), held);  // still waiting and playing: kept
    // The handle is gone: it can no longer stop what it queued.
    EXPECT_THROW(mix.FreeWave(a), EWaveMixError);
    EXPECT_EQ(render(6), (S{1, 2, 3, 4, 1, 2}));
    mix.SetChannels(63);  // any call from the window's thread looks for ended ones
    EXPECT_EQ(mix.SampleBytes(), held);
    EXPECT_EQ(render(3), (S{3, 4, 0}));  // played in full, never cut short
    mix.SetChannels(63);
    EXPECT_EQ(mix.SampleBytes(), 0u);
}

TEST_F(Mixer, DroppedIdleWaveIsFreedAtOnce)
{
    const WaveHandle a = open({1});
    mix.DropWave(a);
    EXPECT_EQ(mix.WaveCount(), 0u);
    EXPECT_EQ(mix.SampleBytes(), 0u);
    EXPECT_THROW(mix.Play(0, a), EWaveMixError);
}

TEST_F(Mixer, ReleasingTakesOnlyThatHandlesSounds)
{
    // Two handles of one file share its samples; releasing one stops only
    // what that one queued.
    TempFolder dir;
    writeFile(dir.path() / "a.wav", wav16(kRate, 1, {1, 2, 3}));
    const WaveHandle a = mix.OpenWave(dir.path() / "a.wav");
    const WaveHandle b = mix.OpenWave(dir.path() / "a.wav");
    EXPECT_NE(a, b);
    mix.Play(0, a);
    mix.Play(1, b);
    mix.FreeWave(a);
    EXPECT_EQ(mix.QueuedSounds(), 1);
    EXPECT_EQ(render(4), (S{1, 2, 3, 0}));
    EXPECT_THROW(mix.Play(0, a), EWaveMixError);
    mix.Play(0, b);
    EXPECT_EQ(render(4), (S{1, 2, 3, 0}));
}

TEST_F(Mixer, NextCallFreesFinishedDroppedWaves)
{
    const WaveHandle a = open({1});
    mix.Play(0, a);
    mix.DropWave(a);
    render(1);
    const WaveHandle b = open({2});  // any open, play or release frees them
    EXPECT_EQ(mix.WaveCount(), 1u);    // only b is left
    const std::size_t justB = mix.SampleBytes();
    mix.FreeWave(b);
    EXPECT_EQ(mix.WaveCount(), 0u);
    EXPECT_LT(mix.SampleBytes(), justB);
    EXPECT_EQ(mix.SampleBytes(), 0u);
}

TEST(MixerConvert, EightBitMonoBecomesOutputRateStereo)
{
    MixCore mix(MixSpec{48000, 2, MixSpec::Format::S16});
    mix.SetChannels(1);
    Bytes pcm;
    for (int i = 0; i < 1103; ++i)  // 0.1 s at 11025 Hz, a 441 Hz square-ish tone
        pcm.push_back((i / 12) % 2 ? 200 : 56);
    const WaveHandle w = mix.OpenWave(wav8(11025, 1, pcm), "tone.wav");
    ASSERT_TRUE(w);
    const S out = heardAlone(mix, w);
    EXPECT_NEAR(double(out.size() / 2), 1103.0 * 48000 / 11025, 48.0);
    for (std::size_t i = 0; i < out.size(); i += 2)
        EXPECT_EQ(out[i], out[i + 1]);  // mono spread to both sides
    EXPECT_GT(rms(out), 10000.0);
}

TEST(MixerConvert, StereoBecomesMono)
{
    MixCore mix(MixSpec{22050, 1, MixSpec::Format::S16});
    const WaveHandle w = mix.OpenWave(wav16(44100, 2, S(2 * 441, 8000)), "st.wav");
    const S out = heardAlone(mix, w);
    EXPECT_NEAR(double(out.size()), 220.5, 24.0);  // one sample per frame: mono
}

// Files at the output's own rate and layout whose layout is unusual: the
// samples come out exactly, and nothing after them.
TEST(MixerConvert, UnusualLayoutsPlayTheirSamplesExactly)
{
    struct Case {
        const char *name;
        Bytes file;
        S heard;
    };
    Bytes halfFrame = samples16({1, 2});
    halfFrame.push_back(9);
    const Case cases[] = {
        {"odd-sized chunks are padded and skipped",
         riff({chunk("LIST", {'a', 'b', 'c'}), chunk("fmt ", fmtPayload(1, 1, kRate, 16)), chunk("junk", {1}),
               chunk("data", samples16({11, 22, 33}))}),
         {11, 22, 33}},
        {"extensible PCM is accepted",
         riff({chunk("fmt ", fmtExtensible(1, 1, kRate, 16)), chunk("data", samples16({5, -5}))}), {5, -5}},
        {"a trailing half frame is ignored",
         riff({chunk("fmt ", fmtPayload(1, 1, kRate, 16)), chunk("data", halfFrame)}), {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MixCore mix(MixSpec{kRate, 1, MixSpec::Format::S16});
        const WaveHandle w = mix.OpenWave(c.file, "case.wav");
        ASSERT_TRUE(w);
        EXPECT_EQ(heardAlone(mix, w), c.heard);
        // After the sound, silence.
        S after(2, 12345);
        mix.Render(after.data(), after.size());
        EXPECT_EQ(after, (S{0, 0}));
    }
}

TEST(MixerBasics, DestroyingTheMixerWithSoundsQueuedIsClean)
{
    auto mix = std::make_unique<MixCore>(MixSpec{kRate, 1, MixSpec::Format::S16});
    mix->SetChannels(0xFF);
    const WaveHandle a = mix->OpenWave(wav16(kRate, 1, S(1000, 3)), "a.wav");
    for (int c = 0; c < 8; ++c)
        mix->Play(c, a, 3);
    mix->DropWave(a);
    mix.reset();  // no leak, no use after free (checked by the sanitizer build)
    SUCCEED();
}

// The converter neither delays nor shortens a sound: a step half way through a
// 100 ms wave lands half way through the converted one, whatever the rates.
TEST(MixerConvert, ConversionKeepsLengthAndTiming)
{
    for (int from : {8000, 11025, 22050, 44100, 96000}) {
        for (int to : {44100, 48000}) {
            MixCore core(MixSpec{to, 1, MixSpec::Format::S16});
            const int n = from / 10;
            S s(std::size_t(n), 0);
            for (int i = n / 2; i < n; ++i)
                s[std::size_t(i)] = 10000;
            const WaveHandle w = core.OpenWave(wav16(std::uint32_t(from), 1, s), "step.wav");
            const S out = heardAlone(core, w);
            EXPECT_NEAR(double(out.size()), n * double(to) / from, 1.0) << from << " -> " << to;
            std::size_t step = 0;
            while (step < out.size() && out[step] <= 5000)
                ++step;
            EXPECT_NEAR(double(step), (n / 2) * double(to) / from, 3.0) << from << " -> " << to;
        }
    }
}

// The device's callback renders on its own thread while the window's thread
// opens, plays, gives up and releases waves: nothing is read after it is
// freed (the sanitizer build checks), and everything is accounted for.
TEST(MixerThreads, RenderingRunsBesideOpensPlaysAndReleases)
{
    MixCore mix(MixSpec{kRate, 2, MixSpec::Format::S16});
    mix.SetChannels(63);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<std::int16_t> out(2 * 256);
        while (!stop.load())
            mix.Render(out.data(), 256);
    });
    const Bytes file = wav16(kRate, 2, S(2 * 300, 1000));
    std::vector<WaveHandle> kept;
    for (int i = 0; i < 3000; ++i) {
        const WaveHandle w = mix.OpenWave(file, "a.wav");
        try {
            mix.Play(i % 6, w, i % 4);
        } catch (const EWaveMixError &) {
            // the 99-sound limit: fine here
        }
        switch (i % 3) {
        case 0: mix.DropWave(w); break;
        case 1: mix.FreeWave(w); break;
        default: kept.push_back(w); break;
        }
        if (i % 500 == 0)
            mix.SetChannels(i % 1000 ? 63 : 0x0F);  // closing channels drops their queues
    }
    stop = true;
    audio.join();
    for (WaveHandle w : kept)
        mix.FreeWave(w);
    S out(2 * 256);
    while (mix.QueuedSounds() > 0)
        mix.Render(out.data(), 256);
    mix.SetChannels(63);
    EXPECT_EQ(mix.WaveCount(), 0u);
    EXPECT_EQ(mix.SampleBytes(), 0u);
    EXPECT_GT(mix.FramesRendered(), 0u);
}

TEST(MixerConvert, AnAbsurdlyLongSoundIsRefused)
{
    // 70 minutes at 1000 Hz: far beyond any sound effect once at 48 kHz stereo.
    MixCore mix(MixSpec{48000, 2, MixSpec::Format::S16});
    try {
        mix.OpenWave(wav8(1000, 1, Bytes(4'200'000, 128)), "long.wav");
        FAIL() << "accepted";
    } catch (const EWaveMixError &e) {
        EXPECT_NE(std::string(e.what()).find("too long"), std::string::npos) << e.what();
    }
}

TEST(MixerConvert, ALongSoundIsConvertedInPiecesWithoutLoss)
{
    // 3 s at 22050 Hz, more than one piece handed to SDL, with a marker at 2.5 s.
    MixCore core(MixSpec{44100, 1, MixSpec::Format::S16});
    S s(22050 * 3, 0);
    for (std::size_t i = 22050 * 5 / 2; i < s.size(); ++i)
        s[i] = 12000;
    const WaveHandle w = core.OpenWave(wav16(22050, 1, s), "long.wav");
    const S out = heardAlone(core, w);
    EXPECT_EQ(out.size(), 44100u * 3);
    std::size_t step = 0;
    while (step < out.size() && out[step] <= 6000)
        ++step;
    EXPECT_NEAR(double(step), 44100 * 2.5, 3.0);
}

// A file is converted once while it is held: every open of the same unchanged
// file shares the samples; a file that changed is read and converted again.
TEST(MixerShare, TheSameUnchangedFileIsConvertedOnce)
{
    struct Case {
        const char *name;
        void (*change)(const std::filesystem::path &file);  // between the two opens
        bool shared;
    };
    const Case cases[] = {
        {"unchanged", [](const std::filesystem::path &) {}, true},
        {"rewritten longer", [](const std::filesystem::path &f) { writeFile(f, wav16(kRate, 1, {7, 8, 9, 10})); }, false},
        {"same size, newer time",
         [](const std::filesystem::path &f) {
             writeFile(f, wav16(kRate, 1, {7, 8, 9}));
             std::filesystem::last_write_time(f, std::filesystem::last_write_time(f) + std::chrono::seconds(5));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const auto file = dir.path() / "a.wav";
        writeFile(file, wav16(kRate, 1, {1, 2, 3}));
        MixCore mix(MixSpec{kRate, 1, MixSpec::Format::S16});
        mix.SetChannels(3);
        const WaveHandle first = mix.OpenWave(file);
        const std::size_t one = mix.SampleBytes();
        c.change(file);
        const WaveHandle second = mix.OpenWave(file);
        EXPECT_NE(first, second);  // every handle is its own
        EXPECT_EQ(mix.SampleBytes() == one, c.shared);
        // Each plays what its file held when it was opened.
        EXPECT_EQ(heardAlone(mix, first, 0), (S{1, 2, 3}));
        const S again = heardAlone(mix, second, 1);
        EXPECT_EQ(again.front(), c.shared ? 1 : 7);
        // The memory goes with the last handle and the last queued play.
        mix.Play(0, second);
        mix.FreeWave(first);
        mix.DropWave(second);
        EXPECT_GT(mix.SampleBytes(), 0u);
        S out(8);
        mix.Render(out.data(), 8);
        mix.SetChannels(3);
        EXPECT_EQ(mix.SampleBytes(), 0u);
        // Opened after that, the file is converted afresh.
        mix.OpenWave(file);
        EXPECT_GT(mix.SampleBytes(), 0u);
    }
}
