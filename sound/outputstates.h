// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "sound/audiosystem.h"
#include "sound/mixqueues.h"
#include "sound/mixspec.h"
#include "sound/soundclock.h"

namespace sound {

// How long the output waits for what, and the clock it measures by.
struct OutputTiming {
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
    // What lateness and stalls are measured by; the mixer stamps the sounds
    // it queues with it too. (The waits above are real time: the output is
    // looked at every `check`, and starting and stopping are waited for at
    // most their limits.)
    SoundClockSource clock = [] { return SoundClock::now(); };
};

// A started output, from the first sound it plays on: in one of four states,
// each with its own work. Whoever looks after the output (DeviceOutput's
// thread; a loop of its own where there are no threads) calls `step` when a
// sound is queued, and every `check` while the output is open.
//
// Any step may call the system, which may wait on a sound server: it is never
// stepped on a thread that must not wait. It touches the queues through their
// own lock only.
class OutputStates {
public:
    enum class State {
        Opening,  // open and paused, not yet playing (as `start` leaves it)
        Playing,  // open and reading from the queues
        Resting,  // closed after a silence; opened again for the next sound
        Lost,  // closed because it stopped; the driver is started afresh for the next sound
    };

    // `system` was started in `spec` and is open, paused: the first step plays.
    OutputStates(AudioSystem &system, std::shared_ptr<MixQueues> queues, const MixSpec &spec,
                 const OutputTiming &timing);

    // One look at the output; `soundQueued` when a sound was queued since the
    // last one. One look may pass through several states (an output found
    // lost is opened afresh at once for the sound that found it so).
    void step(bool soundQueued);

    State state() const { return m_state; }
    // An open output is looked at every `check` without news: it rests, or is
    // found lost, without a sound to wake it. A closed one waits for a sound.
    bool isOpen() const { return m_state == State::Opening || m_state == State::Playing; }

private:
    // The last time the output read from the queues while playing.
    struct Progress {
        std::uint64_t rendered = 0;
        SoundClock::time_point at;
    };

    // Each state's work.
    void whileOpening();
    void whilePlaying(bool soundQueued);
    void whileClosed();  // Resting and Lost
    // The ways out of Opening and Playing.
    void lose();
    void rest();
    void dropLate(SoundClock::time_point now);

    AudioSystem &m_system;
    const std::shared_ptr<MixQueues> m_queues;
    const OutputTiming m_timing;
    const std::uint64_t m_restFrames;
    State m_state = State::Opening;
    Progress m_progress;
    // A sound left out is said once until the output plays again: a reader
    // who missed a sound finds why in the log, not a line for every click.
    bool m_toldOfLeftOut = false;
};

}  // namespace sound
