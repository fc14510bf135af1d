// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cassert>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace offthread {

// Where a job's work runs.
enum class Runner {
    // A thread of the job's own: the window's thread goes on meanwhile.
    Thread,
    // The window's thread itself, at its event loop's next turn (or when the
    // job is waited for, if that comes first). For a build without threads,
    // such as a page in a browser, where the work holds the window up while
    // it runs, as anything there does.
    EventLoop,
};

// The runner of this build: a thread wherever the build has threads. The one
// place in the program that knows whether it has.
Runner programRunner();

namespace detail {
// Calls `call` on the application's thread at the next turn of its event
// loop; callable from any thread.
void postToApplication(std::function<void()> call);
// Whether this is the application's thread (true while there is no application).
bool onApplicationThread();
}  // namespace detail

// One piece of work done away from the window's thread, its result handed
// back to it by value: either to `done` on the window's thread, or to whoever
// waits for it. The work and the window share nothing while it runs: it takes
// what it needs by value and returns what it made.
//
// The job owns its work: it is never dropped half done. Destroying a job (or
// assigning over it) waits for the work to end, and `done` is then not called.
template <typename Result>
class Job {
public:
    using Done = std::function<void(Result)>;

    // No work: not pending.
    Job() = default;
    Job(Job &&) noexcept = default;
    Job &operator=(Job &&) noexcept = default;
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;
    ~Job() = default;

    // Starts `work` now. `done`, if given, is called with the result on the
    // application's (the window's) thread by its event loop, unless wait()
    // took the result first; the job is no longer pending by then, so done
    // may start another. Work given a done must not throw: its failures
    // belong in its result. Needs a Qt application object when done is given
    // or the runner is the event loop.
    template <typename Work>
    static Job start(Work work, Done done = {}, Runner runner = programRunner())
    {
        assert((!done && runner == Runner::Thread) || detail::onApplicationThread());
        Job job;
        job.m_state = std::make_shared<State>(std::packaged_task<Result()>(std::move(work)), std::move(done), true);
        job.m_state->begin(runner);
        return job;
    }

    // The work, run on the thread that waits for it, when it does; never run
    // if nobody does. For a caller that has the thread to spare anyway.
    template <typename Work>
    static Job whenWaited(Work work)
    {
        Job job;
        job.m_state = std::make_shared<State>(std::packaged_task<Result()>(std::move(work)), Done{}, false);
        return job;
    }

    // From the start until the result was handed over.
    bool pending() const { return m_state && !m_state->handedOver; }

    // Waits here for the work to end and takes its result (throwing what the
    // work threw); done is then not called. Throws std::future_error when
    // nothing is pending.
    Result wait()
    {
        if (!pending())
            throw std::future_error(std::future_errc::no_state);
        const std::shared_ptr<State> state = std::exchange(m_state, nullptr);
        state->finish();
        state->handedOver = true;
        return state->result.get();
    }

private:
    struct State : std::enable_shared_from_this<State> {
        State(std::packaged_task<Result()> work, Done done, bool mustRun)
            : task(std::move(work))
            , result(task.get_future())
            , done(std::move(done))
            , mustRun(mustRun)
        {
        }
        State(const State &) = delete;
        State &operator=(const State &) = delete;
        ~State()
        {
            if (mustRun)
                finish();
        }

        void begin(Runner runner)
        {
            const std::weak_ptr<State> self = this->weak_from_this();
            const bool tell = static_cast<bool>(done);
            if (runner == Runner::EventLoop) {
                // Not within start: whoever starts a job has not expected its
                // end yet, wherever it runs.
                detail::postToApplication([self] { handOver(self); });
                return;
            }
            // The thread holds the work alone, never the state: it may end
            // while the thread runs, and waits for it as it ends.
            thread = std::thread([work = std::move(task), self, tell]() mutable {
                work();
                if (tell)
                    detail::postToApplication([self] { handOver(self); });
            });
        }

        // The work has ended once this returns.
        void finish()
        {
            // Moved out to run: a task that ran still counts as valid.
            if (task.valid())
                std::packaged_task<Result()>(std::move(task))();
            if (thread.joinable())
                thread.join();
        }

        // On the application's thread, at the turn the work's end was posted to.
        static void handOver(const std::weak_ptr<State> &self)
        {
            // Held while done runs: done may replace the job that owned it.
            const std::shared_ptr<State> state = self.lock();
            if (!state || state->handedOver)
                return;
            // Only the posting is left on the thread, if it has not returned yet.
            state->finish();
            if (!state->done)
                return;  // its result waits for wait()
            state->handedOver = true;
            const Done tell = std::move(state->done);
            tell(state->result.get());
        }

        std::packaged_task<Result()> task;  // until it ran, or its thread took it
        std::future<Result> result;
        Done done;
        bool mustRun = true;
        bool handedOver = false;
        std::thread thread;
    };

    std::shared_ptr<State> m_state;
};

// A job whose result type is the work's own.
template <typename Work>
auto start(Work work, typename Job<std::invoke_result_t<Work &>>::Done done = {}, Runner runner = programRunner())
{
    return Job<std::invoke_result_t<Work &>>::start(std::move(work), std::move(done), runner);
}

}  // namespace offthread
