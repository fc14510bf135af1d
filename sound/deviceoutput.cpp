// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/deviceoutput.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

#include "sound/freedmemory.h"

namespace sound {
namespace {

using Clock = std::chrono::steady_clock;

// Seen by the user in the start-up error box, in the program's language.
std::string noAnswer(std::chrono::milliseconds waited)
{
    return "音声出力を開始できません: サウンドサーバーが " + std::to_string(waited.count() / 1000)
        + " 秒以内に応答しません";
}

}  // namespace

// What the caller's thread and the output's thread share. The output's thread
// holds it too, so that it outlives a DeviceOutput that gave up waiting for a
// server that does not answer.
//
// Lock order: `mutex` and the queues' lock (MixQueues::m_mutex) are never
// held together: `mutex` is let go before the queues are touched, and never
// held across a call into the system. The caller's thread and the output's
// thread each take one lock at a time.
struct DeviceOutput::Shared {
    Shared(std::unique_ptr<AudioSystem> system, std::optional<MixSpec> format, Timing timing)
        : system(std::move(system))
        , format(format)
        , timing(timing)
    {
    }

    // The output thread's own, untouched by any other thread once it runs.
    const std::unique_ptr<AudioSystem> system;
    const std::optional<MixSpec> format;
    const Timing timing;

    std::mutex mutex;  // guards what follows; never held with the queues' lock (above)
    std::condition_variable changed;
    bool started = false;  // `start` returned; spec holds its format
    std::exception_ptr failure;  // `start` threw this
    MixSpec spec;
    std::shared_ptr<MixQueues> queues;  // what to play from, once fed
    bool woken = false;  // a sound was queued since the thread last looked
    bool quit = false;
    bool finished = false;  // the thread is done with the system and the queues
};

DeviceOutput::DeviceOutput(std::unique_ptr<AudioSystem> system, const std::optional<MixSpec> &format)
    : DeviceOutput(std::move(system), format, Timing{})
{
}

DeviceOutput::DeviceOutput(std::unique_ptr<AudioSystem> system, const std::optional<MixSpec> &format, Timing timing)
    : m_shared(std::make_shared<Shared>(std::move(system), format, timing))
{
#if defined(__EMSCRIPTEN__)
    // A browser page has no second thread, and its audio never blocks: the
    // output opens here and plays from the queues once fed.
    m_spec = m_shared->system->start(format);
    m_shared->started = true;
    return;
#endif
    m_thread = std::thread(&DeviceOutput::run, m_shared);
    std::unique_lock lock(m_shared->mutex);
    const bool answered
        = m_shared->changed.wait_for(lock, timing.startLimit, [&] { return m_shared->started || m_shared->failure; });
    if (!answered) {
        // The thread may wait for the server for ever: it is left to finish
        // (or not) on its own, and stops the output if the server answers.
        m_shared->quit = true;
        lock.unlock();
        m_thread.detach();
        throw MixerError(noAnswer(timing.startLimit));
    }
    if (m_shared->failure) {
        const std::exception_ptr failure = m_shared->failure;
        lock.unlock();
        m_thread.join();
        std::rethrow_exception(failure);
    }
    m_spec = m_shared->spec;
}

DeviceOutput::~DeviceOutput()
{
#if defined(__EMSCRIPTEN__)
    m_shared->system->stop();
    return;
#endif
    std::unique_lock lock(m_shared->mutex);
    m_shared->quit = true;
    m_shared->changed.notify_all();
    const bool done = m_shared->changed.wait_for(lock, m_shared->timing.stopLimit, [&] { return m_shared->finished; });
    lock.unlock();
    // A thread still waiting on a frozen server keeps what it uses alive, the
    // queues among them; the program ends without it.
    if (done)
        m_thread.join();
    else
        m_thread.detach();
}

void DeviceOutput::feed(std::shared_ptr<MixQueues> queues)
{
#if defined(__EMSCRIPTEN__)
    m_shared->queues = queues;
    m_shared->system->resume(*queues);
    return;
#endif
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->queues = std::move(queues);
        m_shared->woken = true;
    }
    m_shared->changed.notify_all();
}

void DeviceOutput::wake()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->woken = true;
    }
    m_shared->changed.notify_all();
}

void DeviceOutput::run(const std::shared_ptr<Shared> &shared)
{
    Shared &s = *shared;
    AudioSystem &system = *s.system;
    const Timing &timing = s.timing;

    try {
        const MixSpec spec = system.start(s.format);
        std::lock_guard lock(s.mutex);
        s.spec = spec;
        s.started = true;
    } catch (...) {
        std::lock_guard lock(s.mutex);
        s.failure = std::current_exception();
        s.finished = true;
        s.changed.notify_all();
        return;
    }
    s.changed.notify_all();

    bool open = true;  // the output is open (it starts so)
    bool playing = false;  // ... and plays from the queues
    bool lost = false;  // it was closed because it was lost
    std::shared_ptr<MixQueues> queues;
    std::uint64_t restFrames = 0;
    std::uint64_t lastRendered = 0;
    Clock::time_point lastProgress = Clock::now();

    // Sounds that could not start in time are dropped; a sound is only late
    // while nothing plays (the output opening, or stuck on its server). A
    // sound left out is said once until the output plays again: a reader
    // who missed a sound finds why in the log, not a line for every click.
    bool toldOfLeftOut = false;
    const auto dropLate = [&] {
        const int dropped = queues->dropUnstartedQueuedBefore(Clock::now() - timing.late);
        if (dropped > 0 && !toldOfLeftOut) {
            std::fprintf(stderr,
                         "mokemoke: %d sound(s) left out: the sound output could not start them within %lld ms\n",
                         dropped, static_cast<long long>(timing.late.count()));
            toldOfLeftOut = true;
        }
    };

    for (;;) {
        bool soundQueued = false;
        {
            std::unique_lock lock(s.mutex);
            const auto due = [&] { return s.quit || s.woken; };
            if (open && queues)
                s.changed.wait_for(lock, timing.check, due);
            else
                s.changed.wait(lock, due);
            if (s.quit)
                break;
            soundQueued = s.woken;
            s.woken = false;
            if (!queues && s.queues) {
                queues = s.queues;
                restFrames = std::uint64_t(s.spec.rate) * std::uint64_t(timing.rest.count()) / 1000;
            }
        }
        if (!queues)
            continue;

        // A lost output (a restarted server, an unplugged card) is closed, and
        // what it was playing goes with it; sounds still waiting play on the
        // output opened for them next.
        const auto loseOutput = [&] {
            system.close();  // may wait for the server; only this thread does
            open = playing = false;
            lost = true;
            queues->dropStarted();
        };
        if (open && system.lost())
            loseOutput();
        if (open && playing) {
            const std::uint64_t rendered = queues->framesRendered();
            const Clock::duration stalled = Clock::now() - lastProgress;
            if (rendered != lastRendered) {
                lastRendered = rendered;
                lastProgress = Clock::now();
                toldOfLeftOut = false;
            } else if (stalled > timing.stall || (soundQueued && stalled > timing.late / 2)) {
                // Long silent, or silent for many blocks just as a sound is
                // queued: waiting for the stall would make that sound late.
                loseOutput();
            } else if (stalled > timing.late) {
                dropLate();  // the server takes nothing: stuck or frozen
            }
            if (playing && queues->framesSilent() >= restFrames) {
                system.close();
                open = playing = false;
                // A quiet moment, off the window's thread: what the waves
                // let go of may go back to the system now.
                freedmemory::giveBackIfWorthIt();
            }
        }
        if (!open && queues->queuedSounds() > 0) {
            try {
                system.reopen(lost);
                open = true;
                lost = false;
            } catch (...) {
                queues->stopAll();  // no output: nobody would hear them
            }
        }
        if (open && !playing) {
            dropLate();
            system.resume(*queues);
            playing = true;
            lastRendered = queues->framesRendered();
            lastProgress = Clock::now();
        }
    }

    system.stop();
    {
        std::lock_guard lock(s.mutex);
        s.finished = true;
    }
    s.changed.notify_all();
}

}  // namespace sound
