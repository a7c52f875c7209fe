#pragma once
// start_now: runs a task at once as a local task of its own and hands back its result to await later,
// so a caller can have two requests out together and take their answers in its own order. Dropping the
// RunningTask before the result is in (the awaiting task cancelled) cancels the task with it.
// Engine thread only, inside a local task.

#include "framework/tasks/future.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"

#include <utility>

namespace framework::tasks {

namespace detail {

// Runs `task` and hands its result to `promise` (a promise of T or of a type T converts to).
template <class T, class U>
Task<> fulfil_with(Task<T> task, Promise<U> promise) {
    promise.set(co_await std::move(task));
}

}  // namespace detail

template <class T>
class [[nodiscard]] RunningTask {
public:
    RunningTask(Future<T> future, TaskHandle task) : m_future(std::move(future)), m_task(task) {}
    RunningTask(RunningTask&& other) noexcept
        : m_future(std::move(other.m_future)), m_task(std::exchange(other.m_task, TaskHandle{})) {}
    RunningTask& operator=(RunningTask&&) = delete;
    ~RunningTask() { m_task.cancel(); }

    // Awaited as a named value, like Future.
    auto operator co_await() & { return m_future.operator co_await(); }

private:
    Future<T> m_future;
    TaskHandle m_task;
};

template <class T>
RunningTask<T> start_now(Task<T> task) {
    auto [promise, future] = make_future<T>();
    const TaskHandle handle = spawn_local(detail::fulfil_with(std::move(task), promise));
    return RunningTask<T>(std::move(future), handle);
}

}  // namespace framework::tasks
