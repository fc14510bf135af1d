// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "sound/audiosystem.h"
#include "sound/mixqueues.h"
#include "sound/mixspec.h"
#include "sound/outputstates.h"

namespace sound {

// The mixer's way out to the system's audio, run by a thread of its own.
//
// Only that thread talks to the sound server: it opens the output, closes it
// when it has been silent a while (rests), notices a lost one, and opens it
// again when a sound is queued. Any of those can take milliseconds, or hang
// for as long as a frozen server does; the thread that queues sounds (the
// window's) only ever takes the queues' lock for microseconds and wakes this
// one, so a click shows at once whatever the server does. What the thread
// does on each look is OutputStates' work; the thread only waits for news.
class DeviceOutput {
public:
    // How long the output waits for what, and the clock it measures by.
    using Timing = OutputTiming;

    // Starts `system` on the output's thread, in `format` or in the device's
    // own format, and waits for it at most timing.startLimit. Throws
    // MixerError with the reason when there is no output, or none came in
    // time. Nothing is heard until `feed`.
    DeviceOutput(std::unique_ptr<AudioSystem> system, const std::optional<MixSpec> &format, Timing timing);
    explicit DeviceOutput(std::unique_ptr<AudioSystem> system, const std::optional<MixSpec> &format = std::nullopt);
    // Closes the output; waits for it at most timing.stopLimit.
    ~DeviceOutput();
    DeviceOutput(const DeviceOutput &) = delete;
    DeviceOutput &operator=(const DeviceOutput &) = delete;

    const MixSpec &spec() const { return m_spec; }
    // Plays from `queues` from now on. The output's thread holds them too,
    // for as long as it may read from them.
    void feed(std::shared_ptr<MixQueues> queues);
    // A sound was queued: the output opens if it rests, and does not rest
    // before it has played. Returns at once.
    void wake();

private:
    struct Shared;
    class Thread;

    MixSpec m_spec;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

}  // namespace sound
