// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "sound/mixqueues.h"
#include "sound/mixspec.h"

namespace sound {

// What the output needs of the system's audio: a driver, and one output at a
// time that plays from the mixer's queues (MixQueues). SdlAudio is the real
// one; a test can put a system of its own in its place (one that is slow,
// frozen or gone).
//
// Every call comes from the output's own thread, one at a time, and any of
// them may wait on a sound server for as long as it takes: no other thread
// ever waits for them.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // Starts the driver and opens the output, paused, in `format` or, without
    // one, in the device's own; returns the format it plays. Throws
    // MixerError with the reason when there is no output.
    virtual MixSpec start(const std::optional<MixSpec> &format) = 0;
    // Opens the output again, in the format `start` gave, after a close;
    // paused. After a loss (`afterLoss`) the driver is started afresh first:
    // its view of the server (the devices, the default one) may be of a
    // server that is gone. Throws MixerError when it cannot.
    virtual void reopen(bool afterLoss) = 0;
    // Plays from `queues` from now on (they outlive the open output).
    virtual void resume(MixQueues &queues) = 0;
    // Whether the open output has stopped by itself (the device or the sound
    // server went away).
    virtual bool lost() = 0;
    // Closes the output; returns once nothing is read from the queues any more.
    virtual void close() noexcept = 0;
    // Closes the output and stops the driver.
    virtual void stop() noexcept = 0;
};

}  // namespace sound
