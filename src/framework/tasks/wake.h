#pragma once
// Waker and wake_or_deadline: wait for "something to be ready, or a deadline, whichever comes first".
// wake_or_deadline(timeout, poll) calls poll(waker) first; a value ends the wait at once. Otherwise the
// task sleeps until the waker is woken (then poll runs again) or the deadline passes (the result is then
// empty). The deadline is fixed when the wait first runs. A queue can keep the waker and wake it when an
// item arrives; waking a wait that already ended does nothing.
// Engine thread only (wake from another thread through post_to_engine), inside a local task.

#include "framework/tasks/clock.h"
#include "framework/tasks/task.h"
#include "framework/tasks/task_context.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace framework::tasks {

namespace detail {
struct WakeCell {
    bool pending = false;  // woken while not waiting: the next wait returns at once
    bool waiting = false;
    TaskRef task;
    std::coroutine_handle<> handle;
    std::optional<TimerId> timer;

    void stop_waiting() {
        if (timer)
            remove_timer(*timer);
        timer.reset();
        waiting = false;
        handle = {};
    }
    void resume_waiter() {
        if (!waiting)
            return;
        const TaskRef to_wake = task;
        const auto to_resume = handle;
        stop_waiting();
        schedule(to_wake, to_resume);
    }
};
}  // namespace detail

class Waker {
public:
    Waker() = default;  // wakes nothing

    void wake() const {
        if (!m_cell)
            return;
        m_cell->pending = true;
        m_cell->resume_waiter();
    }

    bool operator==(const Waker&) const = default;

private:
    template <class Poll>
    friend auto wake_or_deadline(Duration timeout, Poll poll) -> Task<std::invoke_result_t<Poll&, const Waker&>>;
    explicit Waker(std::shared_ptr<detail::WakeCell> cell) : m_cell(std::move(cell)) {}

    std::shared_ptr<detail::WakeCell> m_cell;
};

namespace detail {
class [[nodiscard]] WakeWait {
public:
    WakeWait(std::shared_ptr<WakeCell> cell, Instant deadline) : m_cell(std::move(cell)), m_deadline(deadline) {}
    WakeWait(const WakeWait&) = delete;
    WakeWait& operator=(const WakeWait&) = delete;
    ~WakeWait() { m_cell->stop_waiting(); }

    bool await_ready() const { return m_cell->pending || m_deadline <= clock().now(); }
    void await_suspend(std::coroutine_handle<> handle) {
        WakeCell& cell = *m_cell;
        cell.task = current_task();
        cell.handle = handle;
        cell.waiting = true;
        cell.timer = add_timer(m_deadline, [&cell] {
            cell.timer.reset();
            cell.resume_waiter();
        });
    }
    void await_resume() const { m_cell->pending = false; }

private:
    std::shared_ptr<WakeCell> m_cell;
    Instant m_deadline;
};
}  // namespace detail

// poll: a callable taking const Waker& and returning std::optional<R>. It must capture by reference (or
// hold nothing that needs a destructor): g++ 12 destroys a lambda written inside a co_await operand twice.
template <class Poll>
auto wake_or_deadline(Duration timeout, Poll poll) -> Task<std::invoke_result_t<Poll&, const Waker&>> {
    static_assert(std::is_trivially_destructible_v<Poll>,
                  "capture by reference: g++ 12 would destroy this poll function twice inside co_await");
    const Instant deadline = clock().now() + timeout;
    auto cell = std::make_shared<detail::WakeCell>();
    const Waker waker(cell);
    for (;;) {
        if (auto ready = poll(waker))
            co_return ready;
        if (deadline <= clock().now())
            co_return std::nullopt;
        co_await detail::WakeWait(cell, deadline);
    }
}

}  // namespace framework::tasks
