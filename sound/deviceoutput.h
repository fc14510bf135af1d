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

namespace sound {

// The mixer's way out to the system's audio, run by a thread of its own.
//
// Only that thread talks to the sound server: it opens the output, closes it
// when it has been silent a while (rests), notices a lost one, and opens it
// again when a sound is queued. Any of those can take milliseconds, or hang
// for as long as a frozen server does; the thread that queues sounds (the
// window's) only ever takes the queues' lock for microseconds and wakes this
// one, so a click shows at once whatever the server does.
class DeviceOutput {
public:
    struct Timing {
        // The output rests after this long without a sound. A reader clicks
        // every one to five seconds, and an output that is open when the
        // click comes plays it a reopen sooner (3 to 25 ms, more on a busy
        // server); a stream left open costs the sound server a few percent of
        // a core, so it goes once the reader has clearly paused.
        std::chrono::milliseconds rest{5000};
        // A sound that has waited this long for an output that is opening or
        // stuck is dropped: heard later than this, an effect no longer
        // belongs to the click that made it.
        std::chrono::milliseconds late{200};
        // An open output that has read nothing for this long is taken as
        // lost: a working one reads a block every 10 ms or so, and a server
        // that died without a word to the driver (PipeWire's, killed) leaves
        // it waiting for ever. It is opened afresh for the next sound. When a
        // sound is queued, half of `late` without a block is enough: that
        // sound is to be heard within `late`.
        std::chrono::milliseconds stall{1000};
        // A sound server answers an open within milliseconds, and a cold
        // start of one within a second or two; one that has not answered
        // after this long is not going to.
        std::chrono::milliseconds startLimit{5000};
        // The most that closing the program waits for a server that does not
        // answer; past it the output thread is left to the process's end.
        std::chrono::milliseconds stopLimit{1000};
        // How often an open output is looked at: it rests, and a loss is
        // noticed, at most this late.
        std::chrono::milliseconds check{100};
    };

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
    static void run(const std::shared_ptr<Shared> &shared);

    MixSpec m_spec;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

}  // namespace sound
