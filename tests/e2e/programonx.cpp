// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "tests/e2e/programonx.h"

#include <chrono>
#include <iostream>
#include <map>
#include <vector>

namespace {
constexpr std::chrono::milliseconds kConnectTimeout{15000};  // as long as the program's window may take
}  // namespace

// A skip or a failed assertion returns from this function only, so a derived SetUp must check
// HasFatalFailure() and IsSkipped() before it uses `program`, which may still be null.
void ProgramOnX::SetUp()
{
    display = qEnvironmentVariable("MOKEMOKE_TEST_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs MOKEMOKE_TEST_DISPLAY (an X display); ./test.sh provides it";
    x = &XDisplay::shared(display, kConnectTimeout);
    ASSERT_TRUE(x->usable()) << x->error().toStdString();
    // Said here, where it is plain, rather than as a key that seems lost.
    const std::vector<int> held = x->keysHeldDown();
    // held.front() is evaluated only when the assertion fails, so it is never called on an empty
    // list.
    ASSERT_TRUE(held.empty()) << "the display holds key code " << held.front()
                              << " down, left pressed by an earlier program: its presses would come as repeats";
    person = std::make_unique<Person>(display);
    program = std::make_unique<ProgramRun>(display);
    ASSERT_TRUE(program->error().isEmpty()) << program->error().toStdString();
}

void ProgramOnX::TearDown()
{
    // TearDown also runs after a SetUp that stopped early, when there is no program to ask.
    if (HasFailure() && program)
        std::cerr << "The program printed:\n" << program->output().toStdString() << std::endl;
}

const QImage &stagedPicture(int number)
{
    static std::map<int, QImage> pictures;
    // Map nodes do not move, so references returned earlier stay valid as pictures are added. A
    // picture that fails to load is kept as a null image and not read again.
    auto [at, added] = pictures.try_emplace(number);
    // The number is padded to two digits: 3 gives cg/03.bmp.
    if (added)
        at->second = QImage(ProgramRun::staged(QStringLiteral("cg/%1.bmp").arg(number, 2, 10, QLatin1Char('0'))))
                         .convertToFormat(QImage::Format_RGB32);
    return at->second;
}
