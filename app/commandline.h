// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace commandline {

// Reads the command line before anything opens a window or the sound output,
// so that --help and --version work without a display. They print to standard
// output and give the exit code 0; anything else on the command line is an
// error on standard error and exit code 1. Empty when the program is to start.
std::optional<int> handle(int argc, char **argv);

}  // namespace commandline
