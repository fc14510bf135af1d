// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The output's states stepped by the test, without a thread: the test's
// system reads only when the test renders, and time moves only when the test
// moves it. Each look does what the state it finds asks: plays, rests, loses
// the output, opens it again, or drops what came too late.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sound/mixererror.h"
#include "sound/outputstates.h"

using namespace sound;
using namespace std::chrono_literals;

namespace {

constexpr MixSpec kSpec{48000, 1, MixSpec::Format::S16};
using State = OutputStates::State;

// What the system was asked, and what it answers.
struct SystemLog {
    int reopens = 0;
    int freshReopens = 0;  // reopens that start the driver afresh
    int resumes = 0;
    int closes = 0;
    bool lost = false;
    bool failReopen = false;
};

class SteppedSystem final : public AudioSystem {
public:
    SteppedSystem(SystemLog &log, SoundClock::time_point &now, SoundClock::duration opening)
        : m_log(log)
        , m_now(now)
        , m_opening(opening)
    {
    }

    MixSpec start(const std::optional<MixSpec> &) override { return kSpec; }
    void reopen(bool afterLoss) override
    {
        m_now += m_opening;  // the server takes its time
        ++m_log.reopens;
        m_log.freshReopens += afterLoss;
        if (m_log.failReopen)
            throw MixerError("no output any more");
    }
    void resume(MixQueues &) override { ++m_log.resumes; }
    bool lost() override { return m_log.lost; }
    void close() noexcept override { ++m_log.closes; }
    void stop() noexcept override { }

private:
    SystemLog &m_log;
    SoundClock::time_point &m_now;
    SoundClock::duration m_opening;
};

class Stepped : public ::testing::Test {
protected:
    // 50 ms of silence rest the output: 2400 frames at 48 kHz.
    static constexpr std::size_t kRestFrames = 2400;

    explicit Stepped(SoundClock::duration opening = 3ms)
        : system(log, now, opening)
    {
        timing.rest = 50ms;
        timing.late = 200ms;
        timing.stall = 1000ms;
        timing.clock = [this] { return now; };
        queues = std::make_shared<MixQueues>(kSpec);
        queues->setChannels(0xff);
        states = std::make_unique<OutputStates>(system, queues, kSpec, timing);
    }

    // A click: 10 ms of sound, or one that loops on and on.
    void click(int loops = 0) { queues->push(0, tone, WaveHandle(1), loops, now); }
    // The device reads `frames` frames.
    void read(std::size_t frames)
    {
        std::vector<std::int16_t> block(frames);
        queues->render(block.data(), block.size());
    }
    // The first look starts the output playing; a quiet output then rests.
    void playThenRest()
    {
        states->step(false);
        read(kRestFrames);
        states->step(false);
        ASSERT_EQ(states->state(), State::Resting);
    }

    SystemLog log;
    SoundClock::time_point now = SoundClock::time_point{} + 1h;
    SteppedSystem system;
    OutputTiming timing;
    const ConvertedWave tone{std::vector<std::int16_t>(480, 1000), 480};
    std::shared_ptr<MixQueues> queues;
    std::unique_ptr<OutputStates> states;
};

}  // namespace

TEST_F(Stepped, AnOutputPlaysRestsWhenQuietAndOpensAgainForTheNextSound)
{
    EXPECT_EQ(states->state(), State::Opening);
    EXPECT_TRUE(states->isOpen());
    states->step(false);
    EXPECT_EQ(states->state(), State::Playing);
    EXPECT_EQ(log.resumes, 1);

    // A little short of the rest, it plays on.
    read(kRestFrames - 1);
    states->step(false);
    EXPECT_EQ(states->state(), State::Playing);
    read(1);
    states->step(false);
    EXPECT_EQ(states->state(), State::Resting);
    EXPECT_FALSE(states->isOpen()) << "a resting output is looked at only for a sound";
    EXPECT_EQ(log.closes, 1);

    // Looked at without a sound, it stays closed.
    states->step(false);
    EXPECT_EQ(log.reopens, 0);

    // A sound opens it and plays in the same look; a rested output keeps its driver.
    click();
    states->step(true);
    EXPECT_EQ(states->state(), State::Playing);
    EXPECT_EQ(log.reopens, 1);
    EXPECT_EQ(log.freshReopens, 0);
    EXPECT_EQ(log.resumes, 2);
    EXPECT_EQ(queues->queuedSounds(), 1) << "the sound that opened the output is to be heard";
}

TEST_F(Stepped, AnOutputThatStoppedIsLostAndOpenedAfreshForTheNextSound)
{
    struct Case {
        const char *name;
        bool saysLost;  // the driver says the output stopped
        SoundClock::duration silent;  // nothing read for this long
        bool soundQueued;  // a click comes then
        bool lost;
    };
    const Case cases[] = {
        {"the driver says so", true, 0ms, false, true},
        {"nothing read for the stall limit", false, 1001ms, false, true},
        {"nothing read just short of it", false, 1000ms, false, false},
        {"a click after half the late limit of nothing read", false, 101ms, true, true},
        {"half the late limit of nothing read without a click", false, 101ms, false, false},
        {"a click just before half the late limit", false, 100ms, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log = SystemLog{};
        queues->stopAll();
        states = std::make_unique<OutputStates>(system, queues, kSpec, timing);
        click(1000);  // long playing when the output goes
        states->step(false);
        read(512);
        states->step(false);

        log.lost = c.saysLost;
        now += c.silent;
        if (c.soundQueued)
            click();
        states->step(c.soundQueued);
        EXPECT_EQ(log.closes, c.lost ? 1 : 0);
        // A click that found the output lost plays on a new one at once.
        EXPECT_EQ(states->state(), c.lost && !c.soundQueued ? State::Lost : State::Playing);
        if (!c.lost)
            continue;
        // What the lost output played went with it; the click stays for the new one.
        EXPECT_EQ(queues->queuedSounds(), c.soundQueued ? 1 : 0);
        EXPECT_EQ(log.freshReopens, c.soundQueued ? 1 : 0);

        // The driver's view of a lost server is not trusted again.
        log.lost = false;
        if (!c.soundQueued) {
            click();
            states->step(true);
            EXPECT_EQ(states->state(), State::Playing);
            EXPECT_EQ(log.freshReopens, 1);
        }
    }
}

TEST_F(Stepped, ASoundThatCannotOpenTheOutputIsTakenOff)
{
    struct Case {
        const char *name;
        bool lost;  // the output was lost rather than rested
    };
    for (const Case c : {Case{"rested", false}, Case{"lost", true}}) {
        SCOPED_TRACE(c.name);
        log = SystemLog{};
        queues->stopAll();
        states = std::make_unique<OutputStates>(system, queues, kSpec, timing);
        if (c.lost) {
            states->step(false);
            log.lost = true;
            states->step(false);
        } else {
            playThenRest();
        }
        const State before = states->state();
        log.failReopen = true;
        click();
        click();
        states->step(true);
        EXPECT_EQ(queues->queuedSounds(), 0) << "no output to hear them";
        EXPECT_EQ(states->state(), before);
        // The next sound tries again, afresh after a loss until an open works.
        log.failReopen = false;
        log.lost = false;
        click();
        states->step(true);
        EXPECT_EQ(states->state(), State::Playing);
        EXPECT_EQ(log.reopens, 2);
        EXPECT_EQ(log.freshReopens, c.lost ? 2 : 0);
    }
}

// The server takes 300 ms to open the output: longer than a sound may wait.
class SlowOpening : public Stepped {
protected:
    SlowOpening()
        : Stepped(300ms)
    {
    }
};

TEST_F(SlowOpening, SoundsLateForTheirClicksAreLeftOutAndSaidOnce)
{
    playThenRest();
    ::testing::internal::CaptureStderr();
    click();
    click();
    states->step(true);
    EXPECT_EQ(states->state(), State::Playing);
    EXPECT_EQ(queues->queuedSounds(), 0) << "a sound heard 300 ms after its click";
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "mokemoke: 2 sound(s) left out: the sound output could not start them within 200 ms\n");
}

TEST_F(Stepped, AStuckOutputLeavesOutWhatWaitsTooLongAndSaysSoOnceUntilItPlays)
{
    click(1000);  // plays on and on: the output does not rest
    states->step(false);
    read(512);
    states->step(false);

    // The server takes nothing: what waits past the limit goes, what plays stays.
    ::testing::internal::CaptureStderr();
    click();
    now += 200ms;
    states->step(false);
    EXPECT_EQ(queues->queuedSounds(), 2) << "dropped before it was late";
    now += 1ms;
    states->step(false);
    EXPECT_EQ(queues->queuedSounds(), 1);
    EXPECT_EQ(states->state(), State::Playing) << "stuck is not yet lost";
    click();
    now += 201ms;
    states->step(false);
    EXPECT_EQ(queues->queuedSounds(), 1);
    const std::string once = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(once, "mokemoke: 1 sound(s) left out: the sound output could not start them within 200 ms\n");

    // Once the output plays again, the next sound left out is told of again.
    ::testing::internal::CaptureStderr();
    read(512);
    states->step(false);
    click();
    now += 201ms;
    states->step(false);
    EXPECT_EQ(queues->queuedSounds(), 1);
    const std::string again = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(again, "mokemoke: 1 sound(s) left out: the sound output could not start them within 200 ms\n");
}
