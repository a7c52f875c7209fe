#pragma once
// within: a task given a time limit on the executor's clock. A caller that owes the user an answer
// (a spinner that must stop) cannot leave it to each request's own time-out, since several in a row
// add up. The task runs as a local task of its own under the current owner; whichever comes first,
// its end or the limit, ends the wait, and the other is dropped: a task past the limit is cancelled
// there, so what it awaited (an HTTP request, a page call) is abandoned with it.
// Engine thread only, inside a local task.

#include "framework/tasks/clock.h"
#include "framework/tasks/future.h"
#include "framework/tasks/running_task.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"

#include <optional>
#include <utility>

namespace framework::tasks {

namespace detail {

// Drops the racing task and the timer however the wait ends, its own cancellation included.
class RaceEnding {
public:
    RaceEnding(TaskHandle runner, TimerId timer) : m_runner(runner), m_timer(timer) {}
    RaceEnding(const RaceEnding&) = delete;
    RaceEnding& operator=(const RaceEnding&) = delete;
    ~RaceEnding() {
        m_runner.cancel();
        (void)remove_timer(m_timer);
    }

private:
    TaskHandle m_runner;
    TimerId m_timer;
};

}  // namespace detail

// The task's result when it ends within `limit` of this call's first run; none when the limit comes first.
template <class T>
Task<std::optional<T>> within(Duration limit, Task<T> task) {
    auto [promise, future] = make_future<std::optional<T>>();
    const TaskHandle runner = spawn_local(detail::fulfil_with(std::move(task), promise));
    const TimerId timer = detail::add_timer(clock().now() + limit, [promise] { promise.set(std::nullopt); });
    const detail::RaceEnding ending(runner, timer);
    std::optional<T> result = co_await future;
    co_return result;
}

}  // namespace framework::tasks
