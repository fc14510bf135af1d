// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "sound/deviceoutput.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace sound {
namespace {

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
// A browser page has the one thread, and its audio never blocks the page: the
// output is started where it is made, and its states take their look
// whenever a sound is queued. Everywhere else the output has a thread of its
// own, because a sound server may take long, or for ever, to answer.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kOutputOnItsOwnThread = false;
#else
constexpr bool kOutputOnItsOwnThread = true;
#endif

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
    // Without a thread of its own: the states, once fed.
    std::optional<OutputStates> statesHere;
};

// The output's thread: it starts the system, then waits for news (a sound,
// or while the output is open the next look) and has the output's states
// take each look. Only this thread touches the system and the states; it
// takes the shared lock only to wait for news and to say how it went.
class DeviceOutput::Thread {
public:
    explicit Thread(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    void run();

private:
    // What the caller's thread said since the thread last looked.
    struct News {
        bool soundQueued = false;
    };

    bool start();
    // Waits for a sound, or while open for the next look; nothing once the
    // output is to close.
    std::optional<News> nextNews();
    void finish();

    const std::shared_ptr<Shared> m_shared;
    std::optional<OutputStates> m_states;  // once fed: the queues to play from
};

DeviceOutput::DeviceOutput(std::unique_ptr<AudioSystem> system, const std::optional<MixSpec> &format)
    : DeviceOutput(std::move(system), format, Timing{})
{
}

DeviceOutput::DeviceOutput(std::unique_ptr<AudioSystem> system, const std::optional<MixSpec> &format, Timing timing)
    : m_shared(std::make_shared<Shared>(std::move(system), format, timing))
{
    if (!kOutputOnItsOwnThread) {
        m_spec = m_shared->spec = m_shared->system->start(format);
        m_shared->started = true;
        return;
    }
    m_thread = std::thread([shared = m_shared] { Thread(shared).run(); });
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
    if (!kOutputOnItsOwnThread) {
        m_shared->statesHere.reset();
        m_shared->system->stop();
        return;
    }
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
    if (!kOutputOnItsOwnThread) {
        Shared &s = *m_shared;
        s.queues = std::move(queues);
        s.statesHere.emplace(*s.system, s.queues, s.spec, s.timing);
        s.statesHere->step(false);
        return;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->queues = std::move(queues);
        m_shared->woken = true;
    }
    m_shared->changed.notify_all();
}

void DeviceOutput::wake()
{
    if (!kOutputOnItsOwnThread) {
        if (m_shared->statesHere)
            m_shared->statesHere->step(true);
        return;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->woken = true;
    }
    m_shared->changed.notify_all();
}

void DeviceOutput::Thread::run()
{
    if (!start())
        return;
    while (const std::optional<News> news = nextNews()) {
        if (m_states)
            m_states->step(news->soundQueued);
    }
    finish();
}

bool DeviceOutput::Thread::start()
{
    Shared &s = *m_shared;
    try {
        const MixSpec spec = s.system->start(s.format);
        std::lock_guard lock(s.mutex);
        s.spec = spec;
        s.started = true;
    } catch (...) {
        std::lock_guard lock(s.mutex);
        s.failure = std::current_exception();
        s.finished = true;
        s.changed.notify_all();
        return false;
    }
    s.changed.notify_all();
    return true;
}

std::optional<DeviceOutput::Thread::News> DeviceOutput::Thread::nextNews()
{
    Shared &s = *m_shared;
    std::unique_lock lock(s.mutex);
    const auto due = [&] { return s.quit || s.woken; };
    if (m_states && m_states->isOpen())
        s.changed.wait_for(lock, s.timing.check, due);
    else
        s.changed.wait(lock, due);
    if (s.quit)
        return std::nullopt;
    const News news{s.woken};
    s.woken = false;
    if (!m_states && s.queues)
        m_states.emplace(*s.system, s.queues, s.spec, s.timing);
    return news;
}

void DeviceOutput::Thread::finish()
{
    m_shared->system->stop();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->finished = true;
    }
    m_shared->changed.notify_all();
}

}  // namespace sound
