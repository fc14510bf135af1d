// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The story's effects before, at and after the sound output's opening, on a
// recording mixer and a clock that moves only when the test says so.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "sound/effectoutput.h"
#include "tests/support/recordingmixer.h"
#include "tests/support/tempfolder.h"

using namespace sound;
using namespace std::chrono_literals;
using Played = RecordingMixer::Played;

namespace {

class Effects : public ::testing::Test {
protected:
    Effects()
    {
        for (const char *name : {"1.wav", "2.wav"})
            std::ofstream(dir.path() / name) << "RIFF";
    }

    // Hands a recording mixer over; it stays in sight of the test.
    RecordingMixer &open()
    {
        auto made = std::make_unique<RecordingMixer>();
        RecordingMixer &kept = *made;
        effects.open(std::move(made));
        return kept;
    }

    TempFolder dir;
    SoundClock::time_point now{};
    EffectOutput effects{dir.path(), [this] { return now; }, 200ms};
};

}  // namespace

// The first click can come before the output is open: it is heard once it
// is, after the fill, in the order the sounds were asked for.
TEST_F(Effects, WhatIsAskedWhileTheOutputOpensIsPlayedOnceItIsOpen)
{
    EXPECT_EQ(effects.state(), EffectOutput::State::Opening);
    EXPECT_EQ(effects.mixer(), nullptr);
    effects.fill("1.wav");
    effects.play(0, "1.wav");
    now += 50ms;
    effects.play(3, "2.wav");
    now += 100ms;

    RecordingMixer &mixer = open();
    EXPECT_EQ(effects.state(), EffectOutput::State::Open);
    EXPECT_EQ(effects.mixer(), &mixer);
    EXPECT_EQ(mixer.channels(), EffectSlots::kChannelMask);
    EXPECT_EQ(mixer.takePlays(), (std::vector<Played>{{0, "1.wav"}, {3, "2.wav"}}));
    // The fill came first: every slot holds a wave, the played ones their new one.
    ASSERT_NE(effects.effectSlots(), nullptr);
    for (int n = 0; n < EffectSlots::kSlotCount; ++n)
        EXPECT_TRUE(effects.effectSlots()->slot(n)) << "slot " << n;

    // From now on, at once.
    effects.play(1, "2.wav");
    EXPECT_EQ(mixer.takePlays(), (std::vector<Played>{{1, "2.wav"}}));
}

// A sound that waited longer than its lateness for an output (a sound server
// slow to answer) no longer belongs to its click: it is left out, and the
// later ones still play.
TEST_F(Effects, ASoundThatWaitedTooLongIsLeftOut)
{
    effects.play(0, "1.wav");
    now += 150ms;
    effects.play(1, "2.wav");
    now += 100ms;  // the first has waited 250 ms, the second 100 ms
    EXPECT_EQ(open().takePlays(), (std::vector<Played>{{1, "2.wav"}}));
}

TEST_F(Effects, WithoutAnOutputNothingIsHeardAndNothingWaits)
{
    effects.fill("1.wav");
    effects.play(0, "1.wav");
    effects.fail();
    EXPECT_EQ(effects.state(), EffectOutput::State::Failed);
    effects.play(0, "1.wav");
    effects.release();
    // An output that comes after all is not taken (it goes at once): the
    // program is ending.
    effects.open(std::make_unique<RecordingMixer>());
    EXPECT_EQ(effects.state(), EffectOutput::State::Failed);
    EXPECT_EQ(effects.mixer(), nullptr);
    EXPECT_EQ(effects.effectSlots(), nullptr);
}

// Only the first output is taken, and an open one does not fail.
TEST_F(Effects, TheOpenOutputStays)
{
    RecordingMixer &first = open();
    effects.open(std::make_unique<RecordingMixer>());
    effects.fail();
    EXPECT_EQ(effects.state(), EffectOutput::State::Open);
    EXPECT_EQ(effects.mixer(), &first);
    effects.play(2, "1.wav");
    EXPECT_EQ(first.takePlays(), (std::vector<Played>{{2, "1.wav"}}));
}

// A missing sound is swallowed as the slots swallow it, also when it waited.
TEST_F(Effects, AMissingSoundThatWaitedIsNotHeardAndTheRestPlay)
{
    effects.play(0, "gone.wav");
    effects.play(1, "1.wav");
    EXPECT_EQ(open().takePlays(), (std::vector<Played>{{1, "1.wav"}}));
}
