// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "programonx.h"

#include <chrono>
#include <iostream>

namespace {
constexpr std::chrono::milliseconds kConnectTimeout{15000};  // as long as the program's window may take
}  // namespace

void ProgramOnX::SetUp()
{
    display = qEnvironmentVariable("MOKEMOKE_TEST_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs MOKEMOKE_TEST_DISPLAY (an X display); ./test.sh provides it";
    x = &XDisplay::shared(display, kConnectTimeout);
    ASSERT_TRUE(x->usable()) << x->error().toStdString();
    person = std::make_unique<Person>(display);
    program = std::make_unique<ProgramRun>(display);
    ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
}

void ProgramOnX::TearDown()
{
    if (HasFailure() && program)
        std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
}
