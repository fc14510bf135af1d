// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// The signals that ask the program to end: told once, on the window's thread;
// a second one, or the end, ends the process as the signal itself would.

#include "app/terminationsignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#ifndef _WIN32
#include <csignal>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSignalTimeoutMs = 5000;  // the byte is read at the next turn of the event loop

struct Case {
    const char *what;
    int signal;
};
constexpr Case kCases[] = {
    {"SIGTERM, a desktop session ending", SIGTERM},
    {"SIGINT, Ctrl+C in the terminal", SIGINT},
    {"SIGHUP, the terminal closed", SIGHUP},
};

TEST(TerminationSignals, EachIsToldOnceAndTheEndIsThatOfTheSignal)
{
    // The toolkit and the sound run threads: the process that dies is a new
    // run of the tests, not a fork of this one, which may hold their locks.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        TerminationSignals termination;
        QSignalSpy asked(&termination, &TerminationSignals::terminationAsked);
        ASSERT_EQ(std::raise(c.signal), 0);
        // The process lives on: the signal is only noted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }, kSignalTimeoutMs));
        EXPECT_EQ(asked.at(0).at(0).toInt(), c.signal);
        EXPECT_EQ(termination.caught(), c.signal);
        // What a parent sees once the window closed and everything is written.
        EXPECT_EXIT(termination.finish(0), ::testing::KilledBySignal(c.signal), "");
        // A second one ends it there and then, whatever is going on.
        EXPECT_EXIT(
            {
                std::raise(c.signal);
                [[maybe_unused]] const bool never = QTest::qWaitFor([] { return false; }, kSignalTimeoutMs);
                std::exit(0);
            },
            ::testing::KilledBySignal(c.signal), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(TerminationSignals, WithoutASignalTheExitCodeIsTheWindows)
{
    TerminationSignals termination;
    EXPECT_EQ(termination.caught(), 0);
    EXPECT_EQ(termination.finish(3), 3);
}

// Started with SIGHUP ignored (nohup, a job of a shell that logs out), the
// program keeps running when its terminal goes.
TEST(TerminationSignals, ASignalIgnoredAtTheStartStaysIgnored)
{
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    struct sigaction before { };
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        TerminationSignals termination;
        QSignalSpy asked(&termination, &TerminationSignals::terminationAsked);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        // The handler runs before raise returns: SIGHUP's byte, had it been
        // written, would be read before SIGTERM's.
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }, kSignalTimeoutMs));
        EXPECT_EQ(asked.at(0).at(0).toInt(), SIGTERM);
    }
    struct sigaction after { };
    ASSERT_EQ(::sigaction(SIGHUP, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

}  // namespace
#endif
