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

#include "tests/sound/heard.h"
#include "sound/mixer.h"
#include "sound/mixqueues.h"
#include "tests/support/buildlacks.h"
#include "tests/support/permissionsheld.h"
#include "tests/support/samples.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wavbuilder.h"

using namespace sound;
using namespace wavtest;
using S = std::vector<std::int16_t>;

namespace {

constexpr int kRate = 48000;

class Mixing : public ::testing::Test {
protected:
    Mixing() { mix.setChannels(63); }
    WaveHandle open(const S &s) { return mix.openWave(wav16(kRate, 1, s), "test.wav"); }
    S render(std::size_t frames)
    {
        S out(frames, 12345);
        queues.render(out.data(), frames);
        return out;
    }
    OfflineMixer offline{MixSpec{kRate, 1, MixSpec::Format::S16}};
    Mixer &mix = offline.mixer;
    MixQueues &queues = *offline.queues;
};

}  // namespace

TEST(MixerBasics, StartsWithAllChannelsClosed)
{
    OfflineMixer offline(MixSpec{kRate, 2, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    MixQueues &queues = *offline.queues;
    EXPECT_EQ(mix.channels(), 0);
    const WaveHandle a = mix.openWave(wav16(kRate, 2, {1, 1}), "a.wav");
    EXPECT_THROW(mix.play(0, a), MixerError);
    mix.setChannels(63);
    EXPECT_EQ(mix.channels(), 63);
    mix.play(0, a);
    EXPECT_EQ(queues.queuedSounds(0), 1);
}

TEST_F(Mixing, SilenceWhenNothingPlays)
{
    EXPECT_EQ(render(5), S(5, 0));
    EXPECT_EQ(queues.framesRendered(), 5u);
}

TEST_F(Mixing, QueueOrderOnOneChannel)
{
    const WaveHandle a = open({1, 2, 3});
    const WaveHandle b = open({10, 20});
    mix.play(0, a);
    mix.play(0, b);
    mix.play(0, a);
    EXPECT_EQ(queues.queuedSounds(0), 3);
    EXPECT_EQ(render(10), (S{1, 2, 3, 10, 20, 1, 2, 3, 0, 0}));
    EXPECT_EQ(queues.queuedSounds(), 0);
}

TEST_F(Mixing, QueueRunsAcrossBlocksWithoutGaps)
{
    const WaveHandle a = open({1, 2, 3});
    const WaveHandle b = open({10, 20});
    mix.play(0, a);
    mix.play(0, b);
    EXPECT_EQ(render(2), (S{1, 2}));
    EXPECT_EQ(render(2), (S{3, 10}));
    EXPECT_EQ(render(2), (S{20, 0}));
}

TEST_F(Mixing, ChannelsOverlap)
{
    const WaveHandle a = open({100, 200, 300});
    const WaveHandle b = open({1, 2, 3, 4});
    mix.play(0, a);
    mix.play(1, b);
    mix.play(5, a);
    EXPECT_EQ(render(5), (S{201, 402, 603, 4, 0}));
}

TEST_F(Mixing, IdleChannelStartsWithTheNextBlock)
{
    const WaveHandle longWave = open(S(100, 1));
    const WaveHandle a = open({1000, 2000});
    mix.play(1, longWave);
    render(7);  // channel 1 is in the middle of its sound
    mix.play(0, a);
    EXPECT_EQ(render(4), (S{1001, 2001, 1, 1}));
}

TEST_F(Mixing, BusyChannelQueuesBehindWithoutInterrupting)
{
    const WaveHandle a = open({1, 2, 3, 4});
    const WaveHandle b = open({50});
    mix.play(0, a);
    EXPECT_EQ(render(2), (S{1, 2}));
    mix.play(0, b);  // never interrupts what plays
    EXPECT_EQ(render(4), (S{3, 4, 50, 0}));
}

TEST_F(Mixing, LoopCountZeroPlaysOnceAndNPlaysNPlusOne)
{
    const WaveHandle a = open({7, 8});
    mix.play(0, a, 0);
    EXPECT_EQ(render(4), (S{7, 8, 0, 0}));
    mix.play(0, a, 2);
    EXPECT_EQ(render(8), (S{7, 8, 7, 8, 7, 8, 0, 0}));
    EXPECT_THROW(mix.play(0, a, -1), MixerError);
}

TEST_F(Mixing, AtMost99SoundsOverAllChannels)
{
    const WaveHandle a = open({1});
    for (int i = 0; i < 99; ++i)
        mix.play(i % 6, a);
    EXPECT_EQ(queues.queuedSounds(), 99);
    EXPECT_THROW(mix.play(0, a), MixerError);
    EXPECT_THROW(mix.play(3, a), MixerError);
    EXPECT_EQ(queues.queuedSounds(), 99);
    // Nothing already queued was harmed: six channels each play one per frame.
    EXPECT_EQ(render(1), (S{6}));
    EXPECT_EQ(queues.queuedSounds(), 93);
    mix.play(0, a);  // room again
    EXPECT_EQ(queues.queuedSounds(), 94);
}

TEST_F(Mixing, ClosedChannelsRefuse)
{
    const WaveHandle a = open({5});
    EXPECT_THROW(mix.play(6, a), MixerError);
    EXPECT_THROW(mix.play(7, a), MixerError);
    EXPECT_THROW(mix.play(8, a), MixerError);
    EXPECT_THROW(mix.play(-1, a), MixerError);
    mix.setChannels(0x80);
    EXPECT_THROW(mix.play(0, a), MixerError);
    mix.play(7, a);
    EXPECT_EQ(render(2), (S{5, 0}));
}

TEST_F(Mixing, ClosingAChannelDropsItsQueue)
{
    const WaveHandle a = open({5, 5, 5});
    mix.play(0, a);
    mix.play(1, a);
    mix.setChannels(0x02);
    EXPECT_EQ(queues.queuedSounds(), 1);
    EXPECT_EQ(render(4), (S{5, 5, 5, 0}));
}

TEST_F(Mixing, ReleasingAWaitingWave)
{
    const WaveHandle a = open({1, 2});
    const WaveHandle b = open({30, 40});
    mix.play(0, a);
    mix.play(0, b);
    mix.play(1, b);
    EXPECT_EQ(mix.cache()->waveCount(), 2u);
    mix.freeWaveAndStopItsSounds(b);
    EXPECT_EQ(mix.cache()->waveCount(), 1u);
    EXPECT_EQ(queues.queuedSounds(), 1);
    EXPECT_EQ(render(4), (S{1, 2, 0, 0}));
}

TEST_F(Mixing, ReleasingAPlayingWaveStopsItAndTheQueueMovesOn)
{
    const WaveHandle a = open({1, 2, 3, 4, 5});
    const WaveHandle b = open({70, 80});
    mix.play(0, a);
    mix.play(0, b);
    mix.play(2, a);
    EXPECT_EQ(render(2), (S{2, 4}));
    mix.freeWaveAndStopItsSounds(a);
    EXPECT_EQ(queues.queuedSounds(), 1);
    EXPECT_EQ(render(3), (S{70, 80, 0}));
}

TEST_F(Mixing, ReleasingNullOrUnknownIsRefused)
{
    EXPECT_THROW(mix.freeWaveAndStopItsSounds(WaveHandle{}), MixerError);
    const WaveHandle a = open({1});
    mix.freeWaveAndStopItsSounds(a);
    EXPECT_THROW(mix.freeWaveAndStopItsSounds(a), MixerError);  // already gone
    EXPECT_THROW(mix.play(0, WaveHandle{}), MixerError);
    EXPECT_THROW(mix.freeWaveLettingItsSoundsPlay(WaveHandle{}), MixerError);
    EXPECT_THROW(mix.freeWaveLettingItsSoundsPlay(a), MixerError);
    // A handle of another mixer is not one of this mixer's.
    OfflineMixer offline_other(MixSpec{kRate, 1, MixSpec::Format::S16});
    Mixer &other = offline_other.mixer;
    const WaveHandle b = other.openWave(wav16(kRate, 1, {1}), "b.wav");
    EXPECT_THROW(mix.play(0, b), MixerError);
}

TEST_F(Mixing, SumsAreClippedOnceAtTheEnd)
{
    const WaveHandle hi = open({30000, 30000, -30000});
    const WaveHandle lo = open({-30000, 30000, -30000});
    mix.play(0, hi);
    mix.play(1, hi);
    mix.play(2, lo);
    // 30000 + 30000 - 30000: the wide sum is not clipped on its way.
    // 30000 * 3 clips to 32767; -30000 * 3 clips to -32768.
    EXPECT_EQ(render(3), (S{30000, 32767, -32768}));
}

TEST(MixerBasics, FloatOutputIsTheSameMixScaled)
{
    OfflineMixer offline(MixSpec{kRate, 2, MixSpec::Format::F32});
    Mixer &mix = offline.mixer;
    MixQueues &queues = *offline.queues;
    mix.setChannels(3);
    const WaveHandle a = mix.openWave(wav16(kRate, 2, {16384, -16384, 32767, -32768}), "a.wav");
    mix.play(0, a);
    mix.play(1, a);
    std::vector<float> out(6, 9.0f);
    queues.render(out.data(), 3);
    EXPECT_EQ(out, (std::vector<float>{1.0f - 1.0f / 32768, -1.0f, 32767.0f / 32768, -1.0f, 0, 0}));
}

TEST_F(Mixing, DroppedWaveIsFreedOnlyAfterItsSoundsEnd)
{
    const WaveHandle a = open({1, 2, 3, 4});
    mix.play(0, a);
    mix.play(0, a);
    const std::size_t held = mix.cache()->sampleBytes();
    EXPECT_GT(held, 0u);
    mix.freeWaveLettingItsSoundsPlay(a);
    EXPECT_EQ(mix.cache()->waveCount(), 0u);
    EXPECT_EQ(mix.cache()->sampleBytes(), held);  // still waiting and playing: kept
    // The handle is gone: it can no longer stop what it queued.
    EXPECT_THROW(mix.freeWaveAndStopItsSounds(a), MixerError);
    EXPECT_EQ(render(6), (S{1, 2, 3, 4, 1, 2}));
    mix.setChannels(63);  // any call from the window's thread looks for ended ones
    EXPECT_EQ(mix.cache()->sampleBytes(), held);
    EXPECT_EQ(render(3), (S{3, 4, 0}));  // played in full, never cut short
    mix.setChannels(63);
    EXPECT_EQ(mix.cache()->sampleBytes(), 0u);
}

TEST_F(Mixing, DroppedIdleWaveIsFreedAtOnce)
{
    const WaveHandle a = open({1});
    mix.freeWaveLettingItsSoundsPlay(a);
    EXPECT_EQ(mix.cache()->waveCount(), 0u);
    EXPECT_EQ(mix.cache()->sampleBytes(), 0u);
    EXPECT_THROW(mix.play(0, a), MixerError);
}

TEST_F(Mixing, ReleasingTakesOnlyThatHandlesSounds)
{
    // Two handles of one file share its samples; releasing one stops only
    // what that one queued.
    TempFolder dir;
    writeFile(dir.path() / "a.wav", wav16(kRate, 1, {1, 2, 3}));
    const WaveHandle a = mix.openWave(dir.path() / "a.wav");
    const WaveHandle b = mix.openWave(dir.path() / "a.wav");
    EXPECT_NE(a, b);
    mix.play(0, a);
    mix.play(1, b);
    mix.freeWaveAndStopItsSounds(a);
    EXPECT_EQ(queues.queuedSounds(), 1);
    EXPECT_EQ(render(4), (S{1, 2, 3, 0}));
    EXPECT_THROW(mix.play(0, a), MixerError);
    mix.play(0, b);
    EXPECT_EQ(render(4), (S{1, 2, 3, 0}));
}

TEST_F(Mixing, NextCallFreesFinishedDroppedWaves)
{
    const WaveHandle a = open({1});
    mix.play(0, a);
    mix.freeWaveLettingItsSoundsPlay(a);
    render(1);
    const WaveHandle b = open({2});  // any open, release or change of channels frees them
    EXPECT_EQ(mix.cache()->waveCount(), 1u);  // only b is left
    const std::size_t justB = mix.cache()->sampleBytes();
    mix.freeWaveAndStopItsSounds(b);
    EXPECT_EQ(mix.cache()->waveCount(), 0u);
    EXPECT_LT(mix.cache()->sampleBytes(), justB);
    EXPECT_EQ(mix.cache()->sampleBytes(), 0u);
}

TEST(MixerConvert, EightBitMonoBecomesOutputRateStereo)
{
    OfflineMixer offline(MixSpec{48000, 2, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    mix.setChannels(1);
    Bytes pcm;
    for (int i = 0; i < 1103; ++i)  // 0.1 s at 11025 Hz, a 441 Hz square-ish tone
        pcm.push_back((i / 12) % 2 ? 200 : 56);
    const WaveHandle w = mix.openWave(wav8(11025, 1, pcm), "tone.wav");
    ASSERT_TRUE(w);
    const S out = heardAlone(offline, w);
    EXPECT_NEAR(double(out.size() / 2), 1103.0 * 48000 / 11025, 48.0);
    for (std::size_t i = 0; i < out.size(); i += 2)
        EXPECT_EQ(out[i], out[i + 1]);  // mono spread to both sides
    EXPECT_GT(rms(out), 10000.0);
}

TEST(MixerConvert, StereoBecomesMono)
{
    OfflineMixer offline(MixSpec{22050, 1, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    const WaveHandle w = mix.openWave(wav16(44100, 2, S(2 * 441, 8000)), "st.wav");
    const S out = heardAlone(offline, w);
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
         riff({chunk("fmt ", fmtExtensible(1, 1, kRate, 16)), chunk("data", samples16({5, -5}))}),
         {5, -5}},
        {"a trailing half frame is ignored",
         riff({chunk("fmt ", fmtPayload(1, 1, kRate, 16)), chunk("data", halfFrame)}),
         {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OfflineMixer offline(MixSpec{kRate, 1, MixSpec::Format::S16});
        Mixer &mix = offline.mixer;
        MixQueues &queues = *offline.queues;
        const WaveHandle w = mix.openWave(c.file, "case.wav");
        ASSERT_TRUE(w);
        EXPECT_EQ(heardAlone(offline, w), c.heard);
        // After the sound, silence.
        S after(2, 12345);
        queues.render(after.data(), after.size());
        EXPECT_EQ(after, (S{0, 0}));
    }
}

TEST(MixerBasics, DestroyingTheMixerWithSoundsQueuedIsClean)
{
    auto offline = std::make_unique<OfflineMixer>(MixSpec{kRate, 1, MixSpec::Format::S16});
    Mixer &mix = offline->mixer;
    mix.setChannels(0xFF);
    const WaveHandle a = mix.openWave(wav16(kRate, 1, S(1000, 3)), "a.wav");
    for (int c = 0; c < 8; ++c)
        mix.play(c, a, 3);
    mix.freeWaveLettingItsSoundsPlay(a);
    offline.reset();  // no leak, no use after free (checked by the sanitizer build)
    SUCCEED();
}

// An output thread left waiting on a frozen server outlives the mixer and
// keeps its queues: they are empty by then, so it reads none of the samples
// freed with the mixer.
TEST(MixerBasics, QueuesThatOutliveTheMixerHoldNothingOfIt)
{
    const auto queues = std::make_shared<MixQueues>(MixSpec{kRate, 1, MixSpec::Format::S16});
    auto mix = std::make_unique<Mixer>(queues);
    mix->setChannels(0xFF);
    mix->play(0, mix->openWave(wav16(kRate, 1, S(1000, 3)), "a.wav"), 3);
    mix.reset();
    EXPECT_EQ(queues->queuedSounds(), 0);
    S out(4, 12345);
    queues->render(out.data(), out.size());  // no use after free (checked by the sanitizer build)
    EXPECT_EQ(out, S(4, 0));
}

// The converter neither delays nor shortens a sound: a step half way through a
// 100 ms wave lands half way through the converted one, whatever the rates.
TEST(MixerConvert, ConversionKeepsLengthAndTiming)
{
    for (int from : {8000, 11025, 22050, 44100, 96000}) {
        for (int to : {44100, 48000}) {
            OfflineMixer offline(MixSpec{to, 1, MixSpec::Format::S16});
            Mixer &mix = offline.mixer;
            const int n = from / 10;
            S s(std::size_t(n), 0);
            for (int i = n / 2; i < n; ++i)
                s[std::size_t(i)] = 10000;
            const WaveHandle w = mix.openWave(wav16(std::uint32_t(from), 1, s), "step.wav");
            const S out = heardAlone(offline, w);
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
    SKIP_IF_LACKING(lacks::threads);
    OfflineMixer offline(MixSpec{kRate, 2, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    MixQueues &queues = *offline.queues;
    mix.setChannels(63);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<std::int16_t> out(2 * 256);
        while (!stop.load())
            queues.render(out.data(), 256);
    });
    const Bytes file = wav16(kRate, 2, S(2 * 300, 1000));
    std::vector<WaveHandle> kept;
    for (int i = 0; i < 3000; ++i) {
        const WaveHandle w = mix.openWave(file, "a.wav");
        try {
            mix.play(i % 6, w, i % 4);
        } catch (const MixerError &) {
            // the 99-sound limit: fine here
        }
        switch (i % 3) {
        case 0:
            mix.freeWaveLettingItsSoundsPlay(w);
            break;
        case 1:
            mix.freeWaveAndStopItsSounds(w);
            break;
        default:
            kept.push_back(w);
            break;
        }
        if (i % 500 == 0)
            mix.setChannels(i % 1000 ? 63 : 0x0F);  // closing channels drops their queues
    }
    stop = true;
    audio.join();
    for (WaveHandle w : kept)
        mix.freeWaveAndStopItsSounds(w);
    S out(2 * 256);
    while (queues.queuedSounds() > 0)
        queues.render(out.data(), 256);
    mix.setChannels(63);
    EXPECT_EQ(mix.cache()->waveCount(), 0u);
    EXPECT_EQ(mix.cache()->sampleBytes(), 0u);
    EXPECT_GT(queues.framesRendered(), 0u);
}

TEST(MixerConvert, AnAbsurdlyLongSoundIsRefused)
{
    // 70 minutes at 1000 Hz: far beyond any sound effect once at 48 kHz stereo.
    OfflineMixer offline(MixSpec{48000, 2, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    try {
        mix.openWave(wav8(1000, 1, Bytes(4'200'000, 128)), "long.wav");
        FAIL() << "accepted";
    } catch (const MixerError &e) {
        EXPECT_NE(std::string(e.what()).find("too long"), std::string::npos) << e.what();
    }
}

TEST(MixerConvert, ALongSoundIsConvertedInPiecesWithoutLoss)
{
    // 3 s at 22050 Hz, more than one piece handed to SDL, with a marker at 2.5 s.
    OfflineMixer offline(MixSpec{44100, 1, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    S s(22050 * 3, 0);
    for (std::size_t i = 22050 * 5 / 2; i < s.size(); ++i)
        s[i] = 12000;
    const WaveHandle w = mix.openWave(wav16(22050, 1, s), "long.wav");
    const S out = heardAlone(offline, w);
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
        {"rewritten longer",
         [](const std::filesystem::path &f) {
             writeFile(f, wav16(kRate, 1, {7, 8, 9, 10}));
         },
         false},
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
        OfflineMixer offline(MixSpec{kRate, 1, MixSpec::Format::S16});
        Mixer &mix = offline.mixer;
        MixQueues &queues = *offline.queues;
        mix.setChannels(3);
        const WaveHandle first = mix.openWave(file);
        const std::size_t one = mix.cache()->sampleBytes();
        c.change(file);
        const WaveHandle second = mix.openWave(file);
        EXPECT_NE(first, second);  // every handle is its own
        EXPECT_EQ(mix.cache()->sampleBytes() == one, c.shared);
        // Each plays what its file held when it was opened.
        EXPECT_EQ(heardAlone(offline, first, 0), (S{1, 2, 3}));
        const S again = heardAlone(offline, second, 1);
        EXPECT_EQ(again.front(), c.shared ? 1 : 7);
        // The memory goes with the last handle and the last queued play.
        mix.play(0, second);
        mix.freeWaveAndStopItsSounds(first);
        mix.freeWaveLettingItsSoundsPlay(second);
        EXPECT_GT(mix.cache()->sampleBytes(), 0u);
        S out(8);
        queues.render(out.data(), 8);
        mix.setChannels(3);
        EXPECT_EQ(mix.cache()->sampleBytes(), 0u);
        // Opened after that, the file is converted afresh.
        mix.openWave(file);
        EXPECT_GT(mix.cache()->sampleBytes(), 0u);
    }
}

// A file that was refused is not read again while it is unchanged: the same
// refusal comes back at once. Once its size or time changes, it is read anew.
TEST(MixerShare, ARefusedFileStaysRefusedUntilItChanges)
{
    TempFolder dir;
    const auto file = dir.path() / "a.wav";
    const Bytes good = wav16(kRate, 1, {1, 2, 3});
    writeFile(file, Bytes(good.size(), 0x5a));
    const auto refusedAt = std::filesystem::last_write_time(file);
    OfflineMixer offline(MixSpec{kRate, 1, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    std::string first;
    try {
        mix.openWave(file);
        FAIL() << "garbage accepted";
    } catch (const MixerError &e) {
        first = e.what();
    }
    // A good sound under the same size and time: not read, so still refused.
    writeFile(file, good);
    std::filesystem::last_write_time(file, refusedAt);
    try {
        mix.openWave(file);
        FAIL() << "read again though unchanged";
    } catch (const MixerError &e) {
        EXPECT_EQ(e.what(), first);
    }
    std::filesystem::last_write_time(file, refusedAt + std::chrono::seconds(5));
    const WaveHandle opened = mix.openWave(file);
    EXPECT_EQ(heardAlone(offline, opened, 0), (S{1, 2, 3}));
}

// A file that could not be read at all says nothing of what it holds: once
// it can be read (its mode mended, nothing else changed), it opens.
TEST(MixerShare, AFileThatCouldNotBeReadOpensOnceItCan)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no read right in a file's mode; only an access list denies reading";
#else
    SKIP_IF_LACKING(lacks::otherUsers);
    TempFolder dir;
    const auto file = dir.path() / "a.wav";
    const std::string wrong = whereModesHold(dir.path(), [&]() -> std::string {
        writeFile(file, wav16(kRate, 1, {1, 2, 3}));
        std::filesystem::permissions(file, std::filesystem::perms::none);
        OfflineMixer offline(MixSpec{kRate, 1, MixSpec::Format::S16});
        Mixer &mix = offline.mixer;
        try {
            mix.openWave(file);
            return "opened though it cannot be read";
        } catch (const MixerError &e) {
            if (std::string(e.what()).find("cannot open the file") == std::string::npos)
                return std::string("refused for another reason: ") + e.what();
        }
        // Only the mode changes: the same size, the same time.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        try {
            if (heardAlone(offline, mix.openWave(file), 0) != S{1, 2, 3})
                return "opened, but not its sound";
        } catch (const MixerError &e) {
            return std::string("still refused once it can be read: ") + e.what();
        }
        return {};
    });
    EXPECT_EQ(wrong, "");
#endif
}

// The frames of silence are counted from the last block that held a sound:
// asked while blocks that start and end sounds are rendered on another
// thread, the count never runs past the frames rendered (a count taken
// between two blocks' updates would wrap around to an absurd number, and the
// output would close just after a sound started).
TEST(MixerThreads, SilenceIsCountedWhileSoundsComeAndGo)
{
    SKIP_IF_LACKING(lacks::threads);
    OfflineMixer offline(MixSpec{kRate, 1, MixSpec::Format::S16});
    Mixer &mix = offline.mixer;
    MixQueues &queues = *offline.queues;
    mix.setChannels(1);
    const WaveHandle click = mix.openWave(wav16(kRate, 1, {1000}), "click.wav");
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::int16_t out[1];
        while (!stop.load())
            queues.render(out, 1);
    });
    std::thread player([&] {
        while (!stop.load()) {
            if (queues.queuedSounds() == 0)
                mix.play(0, click);
        }
    });
    std::uint64_t worst = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::uint64_t silent = queues.framesSilent();
        const std::uint64_t rendered = queues.framesRendered();
        if (silent > rendered)
            worst = std::max(worst, silent);
    }
    stop = true;
    audio.join();
    player.join();
    EXPECT_EQ(worst, 0u) << "a count of silence larger than all frames rendered";
}
