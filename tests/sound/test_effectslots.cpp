// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The six wave slots over a device-less mixer and the bundled sounds.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/assetgen/assetgen.h"
#include "sound/effectslots.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wavbuilder.h"
#include "tests/sound/heard.h"
#include "sound/mixer.h"
#include "sound/mixqueues.h"
#include "tests/support/samples.h"

using namespace sound;
using namespace wavtest;

namespace {

class Slots : public ::testing::Test {
protected:
    Slots() { mix.setChannels(63); }
    // How many frames a bundled sound lasts at the mixer's rate.
    std::size_t lengthOf(const char *name)
    {
        OfflineMixer alone(queues.spec());
        return heardAlone(alone, alone.mixer.openWave(dir.path() / name)).size() / 2;
    }
    void bundled() { assetgen::writeSounds(dir.path()); }
    // Renders until every channel is quiet; returns the frames rendered.
    std::size_t renderUntilSilent(std::vector<std::int16_t> *keep = nullptr)
    {
        std::vector<std::int16_t> block(2 * 512);
        std::size_t frames = 0;
        while (queues.queuedSounds() > 0 && frames < 48000 * 60) {
            queues.render(block.data(), 512);
            if (keep)
                keep->insert(keep->end(), block.begin(), block.end());
            frames += 512;
        }
        return frames;
    }

    TempFolder dir;
    OfflineMixer offline{MixSpec{48000, 2, MixSpec::Format::S16}};
    Mixer &mix = offline.mixer;
    MixQueues &queues = *offline.queues;
    EffectSlots slots{mix, dir.path()};
};

}  // namespace

TEST_F(Slots, AllNullBeforeTheFill)
{
    for (int n = 0; n < 6; ++n)
        EXPECT_FALSE(slots.slot(n));
}

TEST_F(Slots, FillOpensSixSeparateCopiesAndPlaysNothing)
{
    bundled();
    slots.fill("1.wav");
    for (int n = 0; n < 6; ++n) {
        ASSERT_TRUE(slots.slot(n));
        for (int m = 0; m < n; ++m)
            EXPECT_NE(slots.slot(n), slots.slot(m)) << "slots " << m << " and " << n;
    }
    EXPECT_EQ(mix.cache()->waveCount(), 6u);
    EXPECT_EQ(queues.queuedSounds(), 0);
    // One file, converted once: the six handles share its samples.
    EXPECT_EQ(mix.cache()->sampleBytes(), lengthOf("1.wav") * 2 * sizeof(std::int16_t));
}

TEST_F(Slots, FillWithoutTheClickLeavesAllNullAndTheReleaseStopsAtOnce)
{
    bundled();
    std::filesystem::remove(dir.path() / "1.wav");
    slots.fill("1.wav");
    for (int n = 0; n < 6; ++n)
        EXPECT_FALSE(slots.slot(n));
    EXPECT_EQ(mix.cache()->waveCount(), 0u);

    // Caption lines still sound and fill slot 1 ...
    slots.play(1, "moji.wav");
    ASSERT_TRUE(slots.slot(1));
    EXPECT_EQ(queues.queuedSounds(1), 1);
    // ... and the release fails at the null slot 5: nothing is released.
    slots.release();
    EXPECT_TRUE(slots.slot(1));
    EXPECT_EQ(mix.cache()->waveCount(), 1u);
    EXPECT_EQ(queues.queuedSounds(1), 1);
}

// A file that cannot be played leaves its slot with the wave it had: nothing
// is heard, nothing is opened or lost.
TEST_F(Slots, PlayWithAnUnplayableFileKeepsTheSlot)
{
    struct Case {
        const char *name;
        int slot;
        const char *file;
        Bytes bytes;  // none: the file is missing
    };
    const Case cases[] = {
        {"missing file", 1, "missing.wav", {}},
        {"24-bit samples", 0, "broken.wav",
         riff({chunk("fmt ", fmtPayload(1, 1, 22050, 24)), chunk("data", Bytes(6, 0))})},
    };
    bundled();
    slots.fill("1.wav");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            writeFile(dir.path() / c.file, c.bytes);
        const WaveHandle before = slots.slot(c.slot);
        slots.play(c.slot, c.file);
        EXPECT_EQ(slots.slot(c.slot), before);
        EXPECT_EQ(queues.queuedSounds(), 0);
        EXPECT_EQ(mix.cache()->waveCount(), 6u);
    }
}

TEST_F(Slots, PlayPlaysOnTheChannelOfItsSlot)
{
    bundled();
    slots.fill("1.wav");
    const WaveHandle before = slots.slot(2);
    slots.play(2, "baku.wav");
    EXPECT_NE(slots.slot(2), before);
    EXPECT_TRUE(slots.slot(2));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(queues.queuedSounds(c), c == 2 ? 1 : 0) << "channel " << c;
    EXPECT_EQ(mix.cache()->waveCount(), 6u);  // the replaced, idle wave is gone at once

    std::vector<std::int16_t> heard;
    const std::size_t frames = renderUntilSilent(&heard);
    EXPECT_NEAR(double(frames), 48000 * 1.05, 1024);  // baku.wav lasts 1.05 s
    EXPECT_GT(rms(heard), 1000.0);
}

TEST_F(Slots, PlayOnAClosedChannelKeepsTheNewWaveUnplayed)
{
    bundled();
    slots.fill("1.wav");
    mix.setChannels(0x03);
    const WaveHandle before = slots.slot(2);
    slots.play(2, "baku.wav");
    EXPECT_NE(slots.slot(2), before);
    EXPECT_EQ(queues.queuedSounds(), 0);
}

TEST_F(Slots, RapidClicksQueueInFullAndReplacedWavesAreReclaimed)
{
    bundled();
    slots.fill("1.wav");
    for (int i = 0; i < 5; ++i)
        slots.play(0, "1.wav");
    EXPECT_EQ(queues.queuedSounds(0), 5);
    EXPECT_EQ(mix.cache()->waveCount(), 6u);  // the replaced handles are let go ...
    const std::size_t clickFrames = lengthOf("1.wav");
    // ... and every click shares the one conversion of the file.
    EXPECT_EQ(mix.cache()->sampleBytes(), clickFrames * 2 * sizeof(std::int16_t));

    const std::size_t frames = renderUntilSilent();
    EXPECT_GE(frames, 5 * clickFrames);  // one after another, each in full
    EXPECT_LT(frames, 5 * clickFrames + 512);
    EXPECT_EQ(mix.cache()->waveCount(), 6u);
}

TEST_F(Slots, EveryBundledSoundOpens)
{
    bundled();
    slots.fill("1.wav");
    slots.play(0, "1.wav");
    slots.play(1, "moji.wav");
    slots.play(1, "2.wav");
    slots.play(2, "baku.wav");
    EXPECT_EQ(queues.queuedSounds(), 4);
    EXPECT_NEAR(double(lengthOf("1.wav")), 48000 * 0.060, 48);
    EXPECT_NEAR(double(lengthOf("2.wav")), 48000 * 0.400, 48);
    EXPECT_NEAR(double(lengthOf("baku.wav")), 48000 * 1.050, 48);
    // The four sounds at once: 1.wav, then 2.wav queued behind moji.wav.
    EXPECT_NEAR(double(renderUntilSilent()), 48000 * 1.050, 512);
}

TEST_F(Slots, ReleaseFreesTheSixAndStopsTheirSounds)
{
    bundled();
    slots.fill("1.wav");
    slots.play(0, "1.wav");
    slots.play(2, "baku.wav");
    slots.release();
    for (int n = 0; n < 6; ++n)
        EXPECT_FALSE(slots.slot(n));
    EXPECT_EQ(mix.cache()->waveCount(), 0u);
    EXPECT_EQ(queues.queuedSounds(), 0);
}

TEST_F(Slots, OutOfRangeSlotsAndAClosedChannelAreSilentlyIgnored)
{
    bundled();
    slots.fill("1.wav");
    slots.play(6, "1.wav");
    slots.play(-1, "1.wav");
    EXPECT_EQ(queues.queuedSounds(), 0);
    EXPECT_EQ(mix.cache()->waveCount(), 6u);
    const WaveHandle before = slots.slot(0);
    mix.setChannels(0);
    slots.play(0, "1.wav");  // opened and stored, not played
    EXPECT_NE(slots.slot(0), before);
    EXPECT_EQ(queues.queuedSounds(), 0);
    EXPECT_EQ(mix.cache()->waveCount(), 6u);
}
