// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The six wave slots over a device-less mixer and the bundled sounds.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "assetgen.h"
#include "effectslots.h"
#include "wavbuilder.h"
#include "wavemix.h"

using namespace wavtest;

namespace {

class Slots : public ::testing::Test {
protected:
    Slots() : mix(MixSpec{48000, 2, MixSpec::Format::S16}), slots(mix, dir.path())
    {
        mix.setActivated(true);
        mix.setChannels(63);
    }
    void bundled() { assetgen::writeSounds(dir.path()); }
    // Renders until every channel is quiet; returns the frames rendered.
    std::size_t renderUntilSilent(std::vector<std::int16_t> *keep = nullptr)
    {
        std::vector<std::int16_t> block(2 * 512);
        std::size_t frames = 0;
        while (mix.QueuedSounds() > 0 && frames < 48000 * 60) {
            mix.render(block.data(), 512);
            if (keep)
                keep->insert(keep->end(), block.begin(), block.end());
            frames += 512;
        }
        return frames;
    }
    static double rms(const std::vector<std::int16_t> &s)
    {
        double e = 0;
        for (std::int16_t v : s)
            e += double(v) * v;
        return s.empty() ? 0 : std::sqrt(e / double(s.size()));
    }

    TempDir dir;
    TWaveMix mix;
    EffectSlots slots;
};

}  // namespace

TEST_F(Slots, AllNullBeforeTheFill)
{
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(slots.slot(n), nullptr);
}

TEST_F(Slots, FillOpensSixSeparateCopiesAndPlaysNothing)
{
    bundled();
    slots.fill();
    std::set<WaveHandle> distinct;
    for (int n = 0; n < 6; ++n) {
        ASSERT_NE(slots.slot(n), nullptr);
        distinct.insert(slots.slot(n));
    }
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_EQ(mix.WaveCount(), 6u);
    EXPECT_EQ(mix.QueuedSounds(), 0);
}

TEST_F(Slots, FillWithoutTheClickLeavesAllNullAndTheReleaseStopsAtOnce)
{
    bundled();
    std::filesystem::remove(dir.path() / "1.wav");
    slots.fill();
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(slots.slot(n), nullptr);
    EXPECT_EQ(mix.WaveCount(), 0u);

    // Caption lines still sound and fill slot 1 ...
    slots.PlayEffect(1, "moji.wav");
    ASSERT_NE(slots.slot(1), nullptr);
    EXPECT_EQ(mix.QueuedSounds(1), 1);
    // ... and the release fails at the null slot 5: nothing is released.
    slots.release();
    EXPECT_NE(slots.slot(1), nullptr);
    EXPECT_EQ(mix.WaveCount(), 1u);
    EXPECT_EQ(mix.QueuedSounds(1), 1);
}

TEST_F(Slots, PlayEffectWithAMissingFileKeepsTheSlot)
{
    bundled();
    slots.fill();
    const WaveHandle before = slots.slot(1);
    slots.PlayEffect(1, "missing.wav");
    EXPECT_EQ(slots.slot(1), before);
    EXPECT_EQ(mix.QueuedSounds(), 0);
    EXPECT_EQ(mix.WaveCount(), 6u);
}

TEST_F(Slots, PlayEffectWithABrokenFileKeepsTheSlot)
{
    bundled();
    slots.fill();
    writeFile(dir.path() / "broken.wav",
              riff({chunk("fmt ", fmtPayload(1, 1, 22050, 24)), chunk("data", Bytes(6, 0))}));
    const WaveHandle before = slots.slot(0);
    slots.PlayEffect(0, "broken.wav");
    EXPECT_EQ(slots.slot(0), before);
    EXPECT_EQ(mix.QueuedSounds(), 0);
}

TEST_F(Slots, PlayEffectPlaysOnTheChannelOfItsSlot)
{
    bundled();
    slots.fill();
    const WaveHandle before = slots.slot(2);
    slots.PlayEffect(2, "baku.wav");
    EXPECT_NE(slots.slot(2), before);
    EXPECT_NE(slots.slot(2), nullptr);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(mix.QueuedSounds(c), c == 2 ? 1 : 0) << "channel " << c;
    EXPECT_EQ(mix.WaveCount(), 6u);  // the replaced, idle wave is gone at once

    std::vector<std::int16_t> heard;
    const std::size_t frames = renderUntilSilent(&heard);
    EXPECT_NEAR(double(frames), 48000 * 1.05, 1024);  // baku.wav lasts 1.05 s
    EXPECT_GT(rms(heard), 1000.0);
}

TEST_F(Slots, PlayEffectOnAClosedChannelKeepsTheNewWaveUnplayed)
{
    bundled();
    slots.fill();
    mix.setChannels(0x03);
    const WaveHandle before = slots.slot(2);
    slots.PlayEffect(2, "baku.wav");
    EXPECT_NE(slots.slot(2), before);
    EXPECT_EQ(mix.QueuedSounds(), 0);
}

TEST_F(Slots, RapidClicksQueueInFullAndReplacedWavesAreReclaimed)
{
    bundled();
    slots.fill();
    for (int i = 0; i < 5; ++i)
        slots.PlayEffect(0, "1.wav");
    EXPECT_EQ(mix.QueuedSounds(0), 5);
    EXPECT_EQ(mix.WaveCount(), 6u + 4u);  // four replaced clicks still wait or play

    const std::size_t clickFrames = slots.slot(0)->frames;
    const std::size_t frames = renderUntilSilent();
    EXPECT_GE(frames, 5 * clickFrames);  // one after another, each in full
    EXPECT_LT(frames, 5 * clickFrames + 512);
    mix.drain();
    EXPECT_EQ(mix.WaveCount(), 6u);
}

TEST_F(Slots, EveryBundledSoundOpens)
{
    bundled();
    slots.fill();
    slots.PlayEffect(0, "1.wav");
    slots.PlayEffect(1, "moji.wav");
    slots.PlayEffect(1, "2.wav");
    slots.PlayEffect(2, "baku.wav");
    EXPECT_EQ(mix.QueuedSounds(), 4);
    EXPECT_NEAR(double(slots.slot(0)->frames), 48000 * 0.060, 48);
    EXPECT_NEAR(double(slots.slot(1)->frames), 48000 * 0.400, 48);
    EXPECT_NEAR(double(slots.slot(2)->frames), 48000 * 1.050, 48);
}

TEST_F(Slots, ReleaseFreesTheSixAndStopsTheirSounds)
{
    bundled();
    slots.fill();
    slots.PlayEffect(0, "1.wav");
    slots.PlayEffect(2, "baku.wav");
    slots.release();
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(slots.slot(n), nullptr);
    EXPECT_EQ(mix.WaveCount(), 0u);
    EXPECT_EQ(mix.QueuedSounds(), 0);
}

TEST_F(Slots, OutOfRangeSlotsAndASwitchedOffMixerAreSilentlyIgnored)
{
    bundled();
    slots.fill();
    slots.PlayEffect(6, "1.wav");
    slots.PlayEffect(-1, "1.wav");
    EXPECT_EQ(mix.QueuedSounds(), 0);
    EXPECT_EQ(mix.WaveCount(), 6u);
    mix.setActivated(false);
    slots.PlayEffect(0, "1.wav");  // opened and stored, not played
    EXPECT_EQ(mix.QueuedSounds(), 0);
    EXPECT_EQ(mix.WaveCount(), 6u);
}
