// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

// What a listener hears of one wave: played alone on a mixer without a
// device, mixed until its channel is empty, frame by frame so that the length
// is exact.

#include <cstdint>
#include <vector>

#include "tests/sound/offlinemixer.h"

namespace wavtest {

inline std::vector<std::int16_t> heardAlone(OfflineMixer &mix, sound::WaveHandle wave, int channel = 0)
{
    mix.mixer.setChannels(std::uint8_t(mix.mixer.channels() | (1u << channel)));
    mix.mixer.play(channel, wave);
    const std::size_t nch = std::size_t(mix.queues->spec().channels);
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> frame(nch);
    while (mix.queues->queuedSounds(channel) > 0) {
        mix.queues->render(frame.data(), 1);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace wavtest
