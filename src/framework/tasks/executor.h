#pragma once
// Executor: runs local tasks, timers and work posted from other threads, all on the engine thread.
// With a real clock it rides Qt's event loop (a precise QTimer for the earliest deadline, queued calls
// for ready tasks and posted work), so a QCoreApplication must run on that thread. With a manual clock
// (FakeClock) nothing runs by itself: the test advances the clock or calls run_until_idle().
// Engine thread only, except post_to_engine(); install it after the reactive Runtime, destroy it before.

#include "framework/tasks/clock.h"
#include "framework/tasks/task_context.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace framework::tasks {

namespace detail {
class State;
}  // namespace detail

class Executor {
public:
    // Installs the executor on this thread (which must hold the reactive runtime) and makes it the
    // target of post_to_engine(). One per process.
    explicit Executor(Clock& clock);
    // Cancels every live task (their frames are destroyed), drops timers and posted work not yet run,
    // and waits for the blocking jobs already running; their results are dropped.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // This thread's executor, or the stop "the core sets the executor".
    static Executor& current();
    static Executor* try_current();

    Clock& clock() const;

    // Runs callback from the timer queue once now() has reached deadline, in deadline order, then in
    // registration order. The frame scheduler of animations uses this too.
    TimerId call_at(Instant deadline, std::move_only_function<void()> callback);
    // False when the callback already ran or was cancelled.
    bool cancel_call(TimerId id);
    std::optional<Instant> next_deadline() const;

    // Runs due timers, posted work and ready tasks until nothing is left to run at the current time,
    // waiting for blocking jobs still running. For tests; time does not move.
    void run_until_idle();

    // Local tasks spawned and not yet finished or cancelled.
    std::size_t live_task_count() const;

private:
    std::shared_ptr<detail::State> m_state;
};

// The same, on the current executor.
TimerId call_at(Instant deadline, std::move_only_function<void()> callback);
bool cancel_call(TimerId id);

// Runs work on the engine thread on a later turn. Any thread. False (and work is dropped) when no
// executor is installed or it is shutting down.
bool post_to_engine(std::move_only_function<void()> work);

}  // namespace framework::tasks
