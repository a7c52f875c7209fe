#pragma once
// Sleeps, deadlines and a one-turn yield for local tasks, on the executor's monotonic clock.
// A deadline that has already passed does not suspend; yield_now() always gives up one turn, so other
// ready tasks and the event loop run first. A cancelled task's pending sleep is removed from the timer
// queue by its destructor.
// Engine thread only, inside a local task.

#include "framework/tasks/clock.h"
#include "framework/tasks/task_context.h"

#include <coroutine>
#include <optional>

namespace framework::tasks {

class [[nodiscard]] SleepUntil {
public:
    explicit SleepUntil(Instant deadline) : m_deadline(deadline) {}
    SleepUntil(const SleepUntil&) = delete;
    SleepUntil& operator=(const SleepUntil&) = delete;
    ~SleepUntil() {
        if (m_timer)
            detail::remove_timer(*m_timer);
    }

    bool await_ready() const { return m_deadline <= clock().now(); }
    void await_suspend(std::coroutine_handle<> handle) {
        const detail::TaskRef task = detail::current_task();
        m_timer = detail::add_timer(m_deadline, [this, task, handle] {
            m_timer.reset();
            detail::schedule(task, handle);
        });
    }
    void await_resume() const noexcept {}

    Instant deadline() const { return m_deadline; }

private:
    Instant m_deadline;
    std::optional<TimerId> m_timer;
};

// Resumes when now() reaches deadline.
inline SleepUntil sleep_until(Instant deadline) {
    return SleepUntil(deadline);
}
// Resumes `duration` after this call (the first poll).
inline SleepUntil sleep(Duration duration) {
    return SleepUntil(clock().now() + duration);
}

class [[nodiscard]] YieldNow {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { detail::schedule(detail::current_task(), handle); }
    void await_resume() const noexcept {}
};

// Gives up the rest of this turn: the task resumes on the next one.
inline YieldNow yield_now() {
    return {};
}

}  // namespace framework::tasks
