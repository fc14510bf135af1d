// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

namespace sound {

// The mixer's output format: what the device (or a test) takes.
struct MixSpec {
    enum class Format {
        S16,
        F32
    };  // native-endian signed 16-bit, or float in [-1, 1]
    int rate = 44100;  // frames per second
    int channels = 2;  // 1..8, interleaved
    Format format = Format::S16;

    friend bool operator==(const MixSpec &, const MixSpec &) = default;
};

}  // namespace sound
