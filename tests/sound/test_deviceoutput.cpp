// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The output's own thread, on a system of the test's own that can be slow,
// frozen, lost or silent: whatever the system does, a play returns at once,
// a sound that waited too long is dropped rather than heard late, and neither
// starting nor closing waits longer than its limit. Time that a sound is to
// wait is the test's own clock's, moved on rather than slept.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/buildlacks.h"
#include "tests/support/tempfolder.h"
#include "tests/support/wavbuilder.h"
#include "sound/mixer.h"

using namespace sound;
using namespace std::chrono_literals;

namespace {

constexpr MixSpec kSpec{48000, 1, MixSpec::Format::S16};
// Far beyond anything the code under test should take; only a hang reaches it.
constexpr auto kHang = 10s;

// What the test sees of, and does to, its system. Shared with the system,
// which may outlive the mixer on an output thread that was left behind.
struct SystemControl {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;  // start and reopen wait while this is set
    bool failStart = false;
    bool failReopen = false;
    bool lost = false;  // the open output stopped by itself
    bool frozen = false;  // the server takes nothing: the open output reads no frames
    bool deadOutput = false;  // the open output reads nothing, without a word; a new one works
    int reopens = 0;
    int freshReopens = 0;  // reopens that start the driver afresh
    int closes = 0;
    std::int16_t loudest = 0;  // the loudest sample the output ever read

    void hold()
    {
        set([&] { held = true; });
    }
    void release()
    {
        set([&] { held = false; });
    }
    template <typename Change>
    void set(Change change)
    {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
    template <typename What>
    auto get(What what)
    {
        std::lock_guard lock(mutex);
        return what();
    }
    void waitWhileHeld()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !held; });
    }
};

// An output that reads 512 frames every 5 ms while it plays, as a device does.
class TestSystem final : public AudioSystem {
public:
    explicit TestSystem(std::shared_ptr<SystemControl> control)
        : m_control(std::move(control))
    {
    }
    ~TestSystem() override { stop(); }

    MixSpec start(const std::optional<MixSpec> &format) override
    {
        m_control->waitWhileHeld();
        if (m_control->get([&] { return m_control->failStart; }))
            throw MixerError("no output here");
        return format.value_or(kSpec);
    }
    void reopen(bool afterLoss) override
    {
        m_control->waitWhileHeld();
        m_control->set([&] {
            ++m_control->reopens;
            m_control->freshReopens += afterLoss;
            m_control->deadOutput = false;
        });
        if (m_control->get([&] { return m_control->failReopen; }))
            throw MixerError("no output any more");
    }
    void resume(MixQueues &queues) override
    {
        close();
        m_reading = true;
        m_pump = std::thread([this, &queues] {
            std::vector<std::int16_t> block(512);
            while (m_reading) {
                std::this_thread::sleep_for(5ms);
                if (m_control->get([&] { return m_control->frozen || m_control->deadOutput; }))
                    continue;
                queues.render(block.data(), block.size());
                for (const std::int16_t s : block)
                    m_control->set([&] { m_control->loudest = std::max(m_control->loudest, s); });
            }
        });
    }
    bool lost() override
    {
        return m_control->get([&] { return m_control->lost; });
    }
    void close() noexcept override
    {
        if (!m_pump.joinable())
            return;
        m_reading = false;
        m_pump.join();
        m_control->set([&] { ++m_control->closes; });
    }
    void stop() noexcept override { close(); }

private:
    std::shared_ptr<SystemControl> m_control;
    std::atomic<bool> m_reading{false};
    std::thread m_pump;
};

// Runs `call` on a thread of its own; whether it came back before a hang. A
// mixer error it throws is thrown here again, made afresh from its message:
// an exception object shared between threads is reference-counted inside the
// C++ runtime, out of ThreadSanitizer's sight. A call that hangs is left behind.
template <typename Call>
bool returns(Call call)
{
    struct Outcome {
        std::promise<void> done;
        std::optional<std::string> error;  // written before `done` is set
    };
    auto outcome = std::make_shared<Outcome>();
    std::future<void> done = outcome->done.get_future();
    std::thread([outcome, call = std::move(call)]() mutable {
        try {
            call();
        } catch (const MixerError &e) {
            outcome->error = e.what();
        } catch (...) {
            outcome->error = "not a mixer error";
        }
        outcome->done.set_value();
    }).detach();
    if (done.wait_for(kHang) != std::future_status::ready)
        return false;
    if (outcome->error)
        throw MixerError(*outcome->error);
    return true;
}

// Real time plus what the test moved it on by: the output's lateness and
// stalls are measured by it, its looks and limits are still real time.
class MovedClock {
public:
    SoundClockSource source() const
    {
        return [moved = m_moved] { return SoundClock::now() + SoundClock::duration(moved->load()); };
    }
    void moveOn(SoundClock::duration by) { *m_moved += by.count(); }

private:
    std::shared_ptr<std::atomic<SoundClock::rep>> m_moved = std::make_shared<std::atomic<SoundClock::rep>>(0);
};

template <typename Done>
bool waitUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    return done();
}

class OutputThread : public ::testing::Test {
protected:
    // A short rest and a short check make the test quick; `late` is set per test.
    void switchOn(std::chrono::milliseconds late = 10s, std::chrono::milliseconds rest = 50ms,
                  std::chrono::milliseconds stall = 100ms)
    {
        DeviceOutput::Timing timing;
        timing.rest = rest;
        timing.check = 5ms;
        timing.late = late;
        timing.startLimit = 200ms;
        timing.stopLimit = 200ms;
        timing.stall = stall;
        timing.clock = clock.source();
        mix = std::make_unique<Mixer>([c = control] { return std::make_unique<TestSystem>(c); }, timing);
        mix->setActivated(true);
        mix->setChannels(63);
        wavtest::writeFile(folder.path() / "tone.wav", wavtest::wav16(48000, 1, std::vector<std::int16_t>(480, 1000)));
        tone = mix->openWave(folder.path() / "tone.wav");
    }

    bool rests()
    {
        return waitUntil([&] { return control->get([&] { return control->closes > 0; }); });
    }
    bool heard()
    {
        return waitUntil([&] { return control->get([&] { return control->loudest >= 1000; }); });
    }
    bool drained()
    {
        return waitUntil([&] { return mix->queues()->queuedSounds() == 0; });
    }

    void TearDown() override
    {
        control->release();  // a thread left waiting on it may finish
        control->set([&] { control->frozen = false; });
    }

    std::shared_ptr<SystemControl> control = std::make_shared<SystemControl>();
    MovedClock clock;
    TempFolder folder;
    std::unique_ptr<Mixer> mix;
    WaveHandle tone;
};

}  // namespace

TEST_F(OutputThread, APlayReturnsWhileTheOutputOpensAndIsHeardOnceItIs)
{
    SKIP_IF_LACKING(lacks::threads);
    switchOn();
    ASSERT_TRUE(rests());
    control->hold();  // the server takes its time to open the output again
    ASSERT_TRUE(returns([&] { mix->play(0, tone); })) << "the play waited for the output to open";
    EXPECT_EQ(mix->queues()->queuedSounds(), 1);
    EXPECT_TRUE(returns([&] { mix->play(1, tone); }));
    EXPECT_EQ(control->get([&] { return control->loudest; }), 0);
    control->release();
    EXPECT_TRUE(heard());
    EXPECT_TRUE(drained());
    // A rested output is only opened again; its driver stays as it was.
    EXPECT_EQ(control->get([&] { return control->freshReopens; }), 0);
}

TEST_F(OutputThread, ASoundThatCouldNotStartInTimeIsDropped)
{
    SKIP_IF_LACKING(lacks::threads);
    struct Case {
        const char *name;
        bool frozen;  // open but taking nothing, rather than opening slowly
    };
    for (const Case c : {Case{"the output opens too slowly", false}, Case{"the server freezes while open", true}}) {
        SCOPED_TRACE(c.name);
        control = std::make_shared<SystemControl>();
        // Frozen, the output never rests: it reads no silence either.
        // A limit well above a busy machine's scheduling delays, so that only
        // the held sound is late.
        switchOn(200ms, c.frozen ? 10s : 50ms);
        if (c.frozen)
            control->set([&] { control->frozen = true; });
        else
            ASSERT_TRUE(rests());
        control->hold();
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(returns([&] { mix->play(0, tone); }));
        clock.moveOn(500ms);
        mix->play(1, tone);  // a second click while the first waits: one line for both
        clock.moveOn(500ms);  // both well over the limit
        control->release();
        EXPECT_TRUE(drained()) << "the late sound stayed queued";
        control->set([&] { control->frozen = false; });
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(control->get([&] { return control->loudest; }), 0) << "the late sound was heard";

        // The next sound, played in time, is heard.
        mix->play(0, tone);
        EXPECT_TRUE(heard());
        mix.reset();
        // The reader who missed them finds why in the log, said once (how
        // many went at a time depends on when the output noticed).
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(" left out: the sound output could not start them within 200 ms\n"), std::string::npos)
            << log;
    }
}

TEST_F(OutputThread, ASoundQueuedOnAnOutputThatDiedSilentlyPlaysOnANewOneInTime)
{
    SKIP_IF_LACKING(lacks::threads);
    // A server killed under an open output: the driver says nothing, and the
    // next click comes long before the output would count as stalled.
    switchOn(400ms, 30s, 30s);
    mix->play(0, tone, 100000);
    ASSERT_TRUE(heard());
    control->set([&] { control->deadOutput = true; });
    std::this_thread::sleep_for(300ms);  // more than half the late limit
    control->set([&] { control->loudest = 0; });
    mix->play(1, tone);
    EXPECT_TRUE(heard()) << "the sound waited on the dead output";
    EXPECT_EQ(control->get([&] { return control->freshReopens; }), 1);
    // The looping sound went with the dead output; the new one played out.
    EXPECT_TRUE(drained()) << "what the dead output was playing is still queued";
}

TEST_F(OutputThread, AStartThatDoesNotAnswerFailsWithinItsLimit)
{
    SKIP_IF_LACKING(lacks::threads);
    control->hold();  // the server accepts and never answers
    try {
        ASSERT_TRUE(returns([&] { switchOn(); })) << "switching on waited for the server";
        FAIL() << "switched on without an answer";
    } catch (const MixerError &e) {
        EXPECT_EQ(std::string(e.what()).rfind("音声出力を開始できません: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("応答しません"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(mix->isActivated());
}

TEST_F(OutputThread, AStartThatFailsSaysWhy)
{
    control->failStart = true;
    try {
        switchOn();
        FAIL() << "switched on without an output";
    } catch (const MixerError &e) {
        EXPECT_STREQ(e.what(), "no output here");
    }
}

TEST_F(OutputThread, ClosingDoesNotWaitForAServerThatHangs)
{
    SKIP_IF_LACKING(lacks::threads);
    switchOn();
    ASSERT_TRUE(rests());
    control->hold();
    mix->play(0, tone);  // the output thread now waits on the server
    EXPECT_TRUE(returns([&] { mix.reset(); })) << "closing waited for the server";
}

TEST_F(OutputThread, ALostOutputIsOpenedAgainForTheNextSound)
{
    SKIP_IF_LACKING(lacks::threads);
    struct Case {
        const char *name;
        bool silentDeath;  // the output reads nothing rather than saying it stopped
        bool reopenFails;
    };
    for (const Case c : {Case{"the server is back", false, false}, Case{"no server yet", false, true},
                         Case{"the server died without a word", true, false}}) {
        SCOPED_TRACE(c.name);
        control = std::make_shared<SystemControl>();
        switchOn(10s, 10s);
        mix->play(0, tone, 100000);  // still playing when the output goes
        ASSERT_TRUE(heard());
        control->set([&] {
            (c.silentDeath ? control->frozen : control->lost) = true;
            control->failReopen = c.reopenFails;
        });
        EXPECT_TRUE(drained()) << "what a lost output had queued stays";
        ASSERT_TRUE(waitUntil([&] { return control->get([&] { return control->closes > 0; }); }));
        control->set([&] {
            control->lost = control->frozen = false;
            control->loudest = 0;
        });
        mix->play(0, tone);
        if (c.reopenFails) {
            EXPECT_TRUE(drained()) << "a sound with no output to play it stays queued";
        } else {
            EXPECT_TRUE(heard());
        }
        // The driver's view of a lost server is not trusted again.
        EXPECT_GT(control->get([&] { return control->freshReopens; }), 0);
        mix.reset();
    }
}
