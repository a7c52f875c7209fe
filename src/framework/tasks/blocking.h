#pragma once
// spawn_blocking: runs a function on the blocking pool and gives its result back on the engine thread.
// The result is std::expected<R, BlockingError>: a function that throws gives Threw with the exception's
// text. When the owner that was current at the call has been disposed by the time the result arrives,
// the result is dropped on the engine thread (a task still awaiting it elsewhere gets Dropped, with
// DROPPED_MESSAGE), so a caller can tell a job that failed from one nobody wants any more.
// spawn_blocking and co_await on the engine thread; the function itself runs on a pool thread and must
// not touch reactive nodes. Name the job before awaiting it (see BlockingJob).

#include "framework/core/error.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/task_context.h"

#include <coroutine>
#include <exception>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace framework::tasks {

inline constexpr const char* DROPPED_MESSAGE = "dropped: the owner of the blocking job was disposed";

enum class BlockingErrorKind {
    Threw,    // the function threw: the exception's text
    Dropped,  // the owner current at the call was disposed before the result came: DROPPED_MESSAGE
};

using BlockingError = core::Error<BlockingErrorKind>;

namespace detail {

// Runs work on the pool (counted as running for run_until_idle()); work returns the completion to run
// on the engine thread.
void submit_blocking(std::move_only_function<std::move_only_function<void()>()> work);
void require_executor();

struct BlockingStateBase {
    reactive::Owner owner;
    TaskRef waiter_task;
    std::coroutine_handle<> waiter;

    void wake_waiter() {
        if (!waiter)
            return;
        const auto handle = std::exchange(waiter, {});
        schedule(waiter_task, handle);
    }
};

template <class R>
struct BlockingState : BlockingStateBase {
    std::optional<std::expected<R, BlockingError>> result;

    // Engine thread.
    void deliver(std::expected<R, BlockingError> value) {
        if (!owner.is_alive()) {
            if (waiter) {
                result.emplace(std::unexpected(BlockingError{BlockingErrorKind::Dropped, DROPPED_MESSAGE}));
                wake_waiter();
            }
            return;  // value is destroyed here, on the engine thread
        }
        result.emplace(std::move(value));
        wake_waiter();
    }
};

template <class R, class F>
std::expected<R, BlockingError> run_catching(F& function) {
    try {
        if constexpr (std::is_void_v<R>) {
            std::invoke(function);
            return {};
        } else {
            return std::invoke(function);
        }
    } catch (const std::exception& error) {
        return std::unexpected(BlockingError{BlockingErrorKind::Threw, error.what()});
    } catch (...) {
        return std::unexpected(
            BlockingError{BlockingErrorKind::Threw, "the blocking job failed with an exception of unknown type"});
    }
}

}  // namespace detail

// Awaited as a named value only: `auto job = spawn_blocking(f); auto result = co_await job;`.
// g++ 12 destroys a lambda expression written inside a co_await operand twice, which would free the
// job's captures twice; refusing to await a temporary job keeps that lambda out of the co_await.
template <class R>
class [[nodiscard]] BlockingJob {
public:
    explicit BlockingJob(std::shared_ptr<detail::BlockingState<R>> state) : m_state(std::move(state)) {}
    BlockingJob(BlockingJob&&) noexcept = default;
    BlockingJob& operator=(BlockingJob&&) = delete;
    ~BlockingJob() {
        if (m_state)
            m_state->waiter = {};
    }

    bool is_ready() const { return m_state->result.has_value(); }

    auto operator co_await() & {
        struct Awaiter {
            explicit Awaiter(detail::BlockingState<R>* s) : state(s) {}
            Awaiter(const Awaiter&) = delete;
            detail::BlockingState<R>* state;
            ~Awaiter() { state->waiter = {}; }
            bool await_ready() const { return state->result.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) {
                state->waiter_task = detail::current_task();
                state->waiter = handle;
            }
            std::expected<R, BlockingError> await_resume() { return std::move(*state->result); }
        };
        return Awaiter(m_state.get());
    }

private:
    std::shared_ptr<detail::BlockingState<R>> m_state;
};

template <class F>
BlockingJob<std::invoke_result_t<std::decay_t<F>&>> spawn_blocking(F&& function) {
    using R = std::invoke_result_t<std::decay_t<F>&>;
    detail::require_executor();
    auto state = std::make_shared<detail::BlockingState<R>>();
    state->owner = reactive::current_owner();
    detail::submit_blocking([state, function = std::forward<F>(function)]() mutable -> std::move_only_function<void()> {
        auto result = detail::run_catching<R>(function);
        return [state = std::move(state), result = std::move(result)]() mutable { state->deliver(std::move(result)); };
    });
    return BlockingJob<R>(std::move(state));
}

}  // namespace framework::tasks
