// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The driver needs an event loop for its child processes only; it shows
    // nothing itself and talks to the display as a plain X client.
    QCoreApplication app(argc, argv);
    const int failed = RUN_ALL_TESTS();
    // Tell CTest when nothing could run at all (see SKIP_RETURN_CODE).
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    constexpr int kAllSkipped = 77;
    return failed == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()
        ? kAllSkipped
        : failed;
}
