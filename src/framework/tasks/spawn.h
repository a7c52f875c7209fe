#pragma once
// spawn_local: starts a local task on the engine thread under a reactive owner (the current one by
// default, or a given one such as reactive::root_owner()). The task first runs on the executor's next
// turn, and each resumption runs under that owner with no observer. Disposing the owner cancels it at
// once (spawned in an effect's body, it is cancelled when the effect runs again). The returned handle
// can cancel it; dropping the handle does not stop the task.
// Engine thread only; stops with "the core sets the executor" when no executor is installed.

#include "framework/reactive/owner.h"
#include "framework/tasks/task.h"

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace framework::tasks {

class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(detail::TaskRef task) : m_task(task) {}

    // Destroys the suspended task at once: the destructors of what it holds run and it never resumes.
    // A task that cancels itself stops at its next co_await. Cancelling a finished task does nothing.
    void cancel() const;
    // Spawned and neither finished nor cancelled.
    bool is_running() const;

    bool operator==(const TaskHandle&) const = default;

private:
    detail::TaskRef m_task;
};

namespace detail {
TaskRef spawn_frame(std::coroutine_handle<> frame, PromiseBase* promise, reactive::Owner owner,
                    std::unique_ptr<Keepalive> keep);
void require_executor();

template <class F>
struct KeptCallable final : Keepalive {
    explicit KeptCallable(F f) : callable(std::move(f)) {}
    F callable;
};

template <class F>
concept TaskFactory = std::invocable<F&> && requires(F& f) {
    std::invoke(f).release();
};
}  // namespace detail

template <class T>
TaskHandle spawn_local(Task<T> task, reactive::Owner owner) {
    detail::require_executor();
    auto handle = task.release();
    return TaskHandle(detail::spawn_frame(handle, &handle.promise(), owner, nullptr));
}

template <class T>
TaskHandle spawn_local(Task<T> task) {
    detail::require_executor();
    return spawn_local(std::move(task), reactive::current_owner());
}

// Takes the callable that makes the task (a lambda coroutine) and keeps it alive as long as the task,
// so the lambda's captures outlive the frame that refers to them. Prefer this form for lambdas:
// spawn_local([signal]() -> Task<> { ... }) rather than spawn_local([signal]() -> Task<> { ... }()).
template <class F>
requires detail::TaskFactory<std::decay_t<F>> TaskHandle spawn_local(F&& factory, reactive::Owner owner) {
    detail::require_executor();
    auto kept = std::make_unique<detail::KeptCallable<std::decay_t<F>>>(std::forward<F>(factory));
    auto handle = std::invoke(kept->callable).release();
    return TaskHandle(detail::spawn_frame(handle, &handle.promise(), owner, std::move(kept)));
}

template <class F>
requires detail::TaskFactory<std::decay_t<F>> TaskHandle spawn_local(F&& factory) {
    detail::require_executor();
    return spawn_local(std::forward<F>(factory), reactive::current_owner());
}

}  // namespace framework::tasks
