// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <memory>

#include "tests/e2e/person.h"
#include "tests/support/programrun.h"
#include "tests/support/xdisplay.h"

// A test of the built program on the test's X display: an X client to look
// at the screen, a person at the keyboard and the mouse, and the program in
// a folder of its own (not yet started). Skipped without a display; what the
// program printed is shown when a test fails.
class ProgramOnX : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString display;
    XDisplay *x = nullptr;
    std::unique_ptr<Person> person;
    std::unique_ptr<ProgramRun> program;
};

// The story's picture cg/<nn>.bmp as the build staged it, in the screen's
// format; read once.
const QImage &stagedPicture(int number);
