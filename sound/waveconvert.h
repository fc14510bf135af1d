// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sound/mixspec.h"

namespace sound {

// A sound converted to the output's rate and channel count. Immutable once
// made: the audio callback reads it for as long as a queue refers to it.
struct ConvertedWave {
    std::vector<std::int16_t> data;  // frames * channels, interleaved
    std::size_t frames = 0;  // at least 1
};

// Reads the wave file in `bytes` and converts it with SDL's converter to
// signed 16-bit at `spec`'s rate and channel count (the output's own sample
// format is made when mixing). Throws MixerError naming `name` and the reason:
// a malformed file, a sound too long to hold or too short to be heard.
ConvertedWave convertWave(std::span<const std::uint8_t> bytes, const MixSpec &spec, std::string_view name);

}  // namespace sound
