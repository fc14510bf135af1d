// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

// Starts a program and prints the milliseconds from its start until its
// window is mapped on the display, then stops it. One run per call: the
// script around it alternates the programs it compares and takes medians.
//
// Usage: mapped_probe DISPLAY PROGRAM

#include <cstdio>

#include "bench/app/probe.h"

namespace {

using namespace std::chrono_literals;

// Far beyond any start-up, even on a loaded machine.
constexpr auto kMapTimeout = 30s;

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DISPLAY PROGRAM\n", argv[0]);
        return 2;
    }
    probe::XSession x(argv[1]);
    if (!x.error().empty()) {
        std::fprintf(stderr, "mapped_probe: %s\n", x.error().c_str());
        return 1;
    }
    probe::Child program(argv[2]);
    if (!program.started()) {
        std::fprintf(stderr, "mapped_probe: cannot start %s\n", argv[2]);
        return 1;
    }
    const auto mapped = x.waitForMap(program.startedAt() + kMapTimeout);
    if (!mapped) {
        std::fprintf(stderr, "mapped_probe: no window from %s\n", argv[2]);
        return 1;
    }
    std::printf("%.2f\n", probe::msBetween(program.startedAt(), mapped->at));
    return 0;
}
