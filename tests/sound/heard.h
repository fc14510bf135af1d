// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

// What a listener hears of one wave: played alone on the engine, mixed until
// its channel is empty, frame by frame so that the length is exact.

#include <cstdint>
#include <vector>

#include "mixcore.h"

namespace wavtest {

inline std::vector<std::int16_t> heardAlone(sound::MixCore &core, sound::WaveHandle wave, int channel = 0)
{
    core.SetChannels(std::uint8_t(core.Channels() | (1u << channel)));
    core.Play(channel, wave);
    const std::size_t nch = std::size_t(core.Spec().channels);
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> frame(nch);
    while (core.QueuedSounds(channel) > 0) {
        core.Render(frame.data(), 1);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace wavtest
