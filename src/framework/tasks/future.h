#pragma once
// Future and Promise: one value handed from a callback-based service to a local task.
// A service that answers through a callback keeps the Promise and fulfils it once; the task awaits the
// Future. When the awaiting task is cancelled (its owner disposed), the Future's abandon hook runs, so
// the service can drop the work it no longer needs to do (an HTTP request, a script evaluation).
// Engine thread only: fulfil from other threads through post_to_engine.

#include "framework/tasks/task_context.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace framework::tasks {

namespace detail {
template <class T>
struct FutureState {
    std::optional<T> value;
    TaskRef waiter_task;
    std::coroutine_handle<> waiter;
    std::move_only_function<void()> on_abandon;

    void wake_waiter() {
        if (!waiter)
            return;
        const auto handle = std::exchange(waiter, {});
        schedule(waiter_task, handle);
    }
};
}  // namespace detail

template <class T>
class Promise {
public:
    explicit Promise(std::shared_ptr<detail::FutureState<T>> state) : m_state(std::move(state)) {}

    // Fulfils the future; a second call, or a call after the future was abandoned, does nothing.
    void set(T value) const {
        if (!m_state || m_state->value)
            return;
        m_state->value.emplace(std::move(value));
        m_state->on_abandon = nullptr;
        m_state->wake_waiter();
    }

    bool is_fulfilled() const { return m_state && m_state->value.has_value(); }

private:
    std::shared_ptr<detail::FutureState<T>> m_state;
};

// Awaited as a named value (`auto answer = fetch(...); auto value = co_await answer;`), for the same
// g++ 12 reason as BlockingJob: lambdas inside a co_await operand are destroyed twice.
template <class T>
class [[nodiscard]] Future {
public:
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : m_state(std::move(state)) {}
    Future(Future&&) noexcept = default;
    Future& operator=(Future&&) = delete;
    ~Future() {
        if (!m_state)
            return;
        m_state->waiter = {};
        // Dropped before an answer: the service may stop working for it.
        if (!m_state->value && m_state->on_abandon)
            std::exchange(m_state->on_abandon, nullptr)();
    }

    bool is_ready() const { return m_state->value.has_value(); }

    // Runs when the future is dropped unanswered (its task cancelled); set by the service.
    void on_abandon(std::move_only_function<void()> hook) { m_state->on_abandon = std::move(hook); }

    auto operator co_await() & {
        struct Awaiter {
            detail::FutureState<T>* state;
            bool await_ready() const { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) {
                state->waiter_task = detail::current_task();
                state->waiter = handle;
            }
            T await_resume() { return std::move(*state->value); }
        };
        return Awaiter{m_state.get()};
    }

private:
    std::shared_ptr<detail::FutureState<T>> m_state;
};

template <class T>
std::pair<Promise<T>, Future<T>> make_future() {
    auto state = std::make_shared<detail::FutureState<T>>();
    return {Promise<T>(state), Future<T>(state)};
}

}  // namespace framework::tasks
