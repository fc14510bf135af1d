// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace sound {

// Every failure of the mixer: opening a wave, playing it, releasing it,
// switching the output on. The message names the reason (and the file).
class MixerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that could not be opened or read (its mode, the disk): this says
// nothing of what it holds, and the same file may open a moment later.
class FileAccessError : public MixerError {
public:
    using MixerError::MixerError;
};

}  // namespace sound
