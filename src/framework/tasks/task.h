#pragma once
// Task<T>: a local task, a C++20 coroutine that runs on the engine thread and yields at each co_await.
// It starts only when awaited by another task or handed to spawn_local(); a Task destroyed before that
// never runs. Awaiting a task runs it to its end and gives its result (or rethrows its exception).
// Destroying the frame of a suspended task (cancelling it) runs the destructors of everything it holds,
// awaited sub-tasks and pending sleeps included; it never resumes.
// With g++ 12, never write a lambda whose captures need a destructor inside a co_await operand (it is
// destroyed twice): make it in a statement of its own first.
// Engine thread only.

#include "framework/tasks/task_context.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace framework::tasks {

template <class T = void>
class Task;

namespace detail {

// Called by the outermost frame when it ends; the executor destroys the frame after the resume returns.
void task_finished(TaskRef task) noexcept;

struct PromiseBase {
    std::coroutine_handle<> continuation;  // the awaiting frame, when awaited
    TaskRef top;                           // set on the outermost frame by spawn_local
    bool is_top = false;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
            PromiseBase& promise = handle.promise();
            if (promise.continuation)
                return promise.continuation;
            if (promise.is_top)
                task_finished(promise.top);
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct TaskPromise : PromiseBase {
    std::optional<T> value;

    Task<T> get_return_object();
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T take_result() {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object();
    void return_void() const noexcept {}
    void take_result() const {
        if (error)
            std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (m_handle)
            m_handle.destroy();
    }

    // co_await std::move(task): starts it and gives its result when it ends.
    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
                handle.promise().continuation = awaiting;
                return handle;
            }
            T await_resume() { return handle.promise().take_result(); }
        };
        return Awaiter{m_handle};
    }

    bool is_valid() const { return static_cast<bool>(m_handle); }
    // Hands the frame over (to the executor).
    Handle release() { return std::exchange(m_handle, {}); }

private:
    Handle m_handle;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace framework::tasks
