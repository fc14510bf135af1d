// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Work handed off the window's thread and its result back to it, with a
// thread and, as a build without threads does it, on the event loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "offthread/job.h"

namespace {

using offthread::Job;
using offthread::Runner;

// What a work made, and where it ran.
struct Made {
    std::string text;
    std::thread::id ranOn;
};

Made make(std::string text) { return {std::move(text), std::this_thread::get_id()}; }

// Where done was called, and with what.
struct Told {
    std::optional<Made> made;
    std::thread::id on;
    int times = 0;
};

// Runs the loop until everything posted to it so far was handled: a result
// posted by a work that has ended is then taken, if it is ever to be.
void handlePosted()
{
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, 10'000));
}

const char *runnerName(const ::testing::TestParamInfo<Runner> &info)
{
    return info.param == Runner::Thread ? "Thread" : "EventLoop";
}

class EachRunner : public ::testing::TestWithParam<Runner> { };

TEST_P(EachRunner, TheResultArrivesOnTheWindowsThreadAtALaterTurnOfItsLoop)
{
    Told told;
    Job<Made> job = Job<Made>::start([] { return make("written"); },
                                     [&told](Made made) {
                                         told.made = std::move(made);
                                         told.on = std::this_thread::get_id();
                                         ++told.times;
                                     },
                                     GetParam());
    // Never within start, on either runner: the caller has not expected the
    // end yet.
    EXPECT_EQ(told.times, 0);
    EXPECT_TRUE(job.pending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.times > 0; }, 10'000));
    EXPECT_FALSE(job.pending());
    EXPECT_EQ(told.on, std::this_thread::get_id());
    EXPECT_EQ(told.made->text, "written");
    if (GetParam() == Runner::Thread)
        EXPECT_NE(told.made->ranOn, std::this_thread::get_id()) << "the work ran on the window's thread";
    else
        EXPECT_EQ(told.made->ranOn, std::this_thread::get_id());
    handlePosted();
    EXPECT_EQ(told.times, 1);
}

TEST_P(EachRunner, WaitingTakesTheResultAndDoneIsNotCalled)
{
    int told = 0;
    Job<Made> job = Job<Made>::start([] { return make("waited"); }, [&told](Made) { ++told; }, GetParam());
    const Made made = job.wait();
    EXPECT_EQ(made.text, "waited");
    EXPECT_FALSE(job.pending());
    handlePosted();
    EXPECT_EQ(told, 0);
}

// A job that goes while its work runs waits for it: the work is never left
// half done, and nobody is told of it afterwards.
TEST_P(EachRunner, AJobThatGoesWaitsForItsWorkAndTellsNobody)
{
    std::atomic<bool> ended = false;
    int told = 0;
    {
        Job<int> job = Job<int>::start(
            [&ended] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ended = true;
                return 1;
            },
            [&told](int) { ++told; }, GetParam());
    }
    EXPECT_TRUE(ended);
    handlePosted();
    EXPECT_EQ(told, 0);
}

// Done may start the next job at once: a reset asked while one was written.
TEST_P(EachRunner, DoneMayReplaceTheJobThatToldIt)
{
    Job<int> job;
    std::vector<int> told;
    std::function<void(int)> done = [&](int n) {
        told.push_back(n);
        if (n < 3)
            job = Job<int>::start([n] { return n + 1; }, done, GetParam());
    };
    job = Job<int>::start([] { return 1; }, done, GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 3; }, 10'000));
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(job.pending());
}

TEST_P(EachRunner, AResultThatCannotBeCopiedAndAFailureTravelByValue)
{
    auto moved = offthread::start([] { return std::make_unique<std::string>("only one"); }, {}, GetParam());
    EXPECT_EQ(*moved.wait(), "only one");

    std::unique_ptr<std::string> told;
    auto job
        = offthread::start([text = std::make_unique<std::string>("taken along")]() mutable { return std::move(text); },
                           [&told](std::unique_ptr<std::string> text) { told = std::move(text); }, GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return told != nullptr; }, 10'000));
    EXPECT_EQ(*told, "taken along");

    auto failing = Job<int>::start([]() -> int { throw std::runtime_error("disk full"); }, {}, GetParam());
    try {
        failing.wait();
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "disk full");
    }
}

INSTANTIATE_TEST_SUITE_P(Runners, EachRunner, ::testing::Values(Runner::Thread, Runner::EventLoop), runnerName);

// The window's loop goes on while the work waits: here the work cannot end
// before the loop has run a timer of its own.
TEST(OnAThread, ASlowWorkDoesNotHoldUpTheEventLoop)
{
    std::promise<void> loopRan;
    std::shared_future<void> ran = loopRan.get_future().share();
    bool told = false;
    auto job = offthread::start([ran] { return ran.wait_for(std::chrono::seconds(10)) == std::future_status::ready; },
                                [&told](bool sawTheLoop) {
                                    EXPECT_TRUE(sawTheLoop) << "the event loop was held up while the work ran";
                                    told = true;
                                },
                                Runner::Thread);
    QTimer::singleShot(0, [&loopRan] { loopRan.set_value(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return told; }, 20'000));
}

TEST(WhenWaited, TheWorkRunsOnTheThreadThatWaitsAndOnlyIfItDoes)
{
    int runs = 0;
    {
        auto never = Job<int>::whenWaited([&runs] { return ++runs; });
        EXPECT_TRUE(never.pending());
        handlePosted();
    }
    EXPECT_EQ(runs, 0);
    auto job = Job<Made>::whenWaited([] { return make("asked"); });
    const Made made = job.wait();
    EXPECT_EQ(made.ranOn, std::this_thread::get_id());
    EXPECT_EQ(made.text, "asked");
    EXPECT_FALSE(job.pending());
}

TEST(NoWork, IsNotPending) { EXPECT_FALSE(Job<int>().pending()); }

}  // namespace
