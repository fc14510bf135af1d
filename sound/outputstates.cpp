// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/outputstates.h"

#include <cstdio>
#include <utility>

#include "sound/freedmemory.h"

namespace sound {

OutputStates::OutputStates(AudioSystem &system, std::shared_ptr<MixQueues> queues, const MixSpec &spec,
                           const OutputTiming &timing)
    : m_system(system)
    , m_queues(std::move(queues))
    , m_timing(timing)
    , m_restFrames(std::uint64_t(spec.rate) * std::uint64_t(timing.rest.count()) / 1000)
{
}

void OutputStates::step(bool soundQueued)
{
    // In this order, so that one look goes as far as it can: a lost output
    // closes, a closed one opens for a waiting sound, an opened one plays it.
    if (isOpen() && m_system.lost())
        lose();
    if (m_state == State::Playing)
        whilePlaying(soundQueued);
    if (m_state == State::Resting || m_state == State::Lost)
        whileClosed();
    if (m_state == State::Opening)
        whileOpening();
}

void OutputStates::whileOpening()
{
    // Read after the opening, which may have waited on the server: what
    // became late meanwhile is not heard.
    const SoundClock::time_point now = m_timing.clock();
    dropLate(now);
    m_system.resume(*m_queues);
    m_state = State::Playing;
    m_progress = {m_queues->framesRendered(), now};
}

void OutputStates::whilePlaying(bool soundQueued)
{
    const std::uint64_t rendered = m_queues->framesRendered();
    const SoundClock::time_point now = m_timing.clock();
    const SoundClock::duration stalled = now - m_progress.at;
    if (rendered != m_progress.rendered) {
        m_progress = {rendered, now};
        m_toldOfLeftOut = false;
    } else if (stalled > m_timing.stall || (soundQueued && stalled > m_timing.late / 2)) {
        // Long silent, or silent for many blocks just as a sound is queued:
        // waiting for the stall would make that sound late.
        lose();
        return;
    } else if (stalled > m_timing.late / 2) {
        dropLate(now);  // the server takes nothing: stuck or frozen
    }
    if (m_queues->framesSilent() >= m_restFrames)
        rest();
}

void OutputStates::whileClosed()
{
    if (m_queues->queuedSounds() == 0)
        return;
    try {
        m_system.reopen(m_state == State::Lost);
        m_state = State::Opening;
    } catch (...) {
        m_queues->stopAll();  // no output: nobody would hear them
    }
}

void OutputStates::lose()
{
    // A lost output (a restarted server, an unplugged card) is closed, and
    // what it was playing goes with it; sounds still waiting play on the
    // output opened for them next.
    m_system.close();  // may wait for the server
    m_state = State::Lost;
    m_queues->dropStarted();
}

void OutputStates::rest()
{
    m_system.close();
    m_state = State::Resting;
    // A quiet moment, off the window's thread: what the waves let go of may
    // go back to the system now.
    freedmemory::giveBackIfWorthIt();
}

void OutputStates::dropLate(SoundClock::time_point now)
{
    // Sounds that could not start in time are dropped; a sound is only late
    // while nothing plays (the output opening, or stuck on its server).
    const int dropped = m_queues->dropUnstartedQueuedBefore(now - m_timing.late);
    if (dropped > 0 && !m_toldOfLeftOut) {
        std::fprintf(stderr, "mokemoke: %d sound(s) left out: the sound output could not start them within %lld ms\n",
                     dropped, static_cast<long long>(m_timing.late.count()));
        m_toldOfLeftOut = true;
    }
}

}  // namespace sound
