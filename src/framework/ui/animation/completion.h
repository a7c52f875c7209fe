#pragma once
// Completion: what an animation request gives back. It resolves once, finished when the animation ran
// to its end, or interrupted when a newer animation, an immediate set or a stop took the value over,
// or the value was released (its last holder dropped it, or the owner it was made under was disposed).
// A local task awaits it (co_await gives the outcome); other code registers a callback.
// Engine thread only. Copies share one state; awaiting tasks resume on a later executor turn.

#include "framework/tasks/task_context.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace framework::ui::animation {

enum class AnimationOutcome : std::uint8_t { Finished, Interrupted };

namespace detail {

struct CompletionState {
    struct Waiter {
        std::uint64_t id;
        tasks::detail::TaskRef task;
        std::coroutine_handle<> handle;
    };

    std::optional<AnimationOutcome> outcome;
    std::vector<std::move_only_function<void(AnimationOutcome)>> callbacks;
    std::vector<Waiter> waiters;
    std::uint64_t next_waiter = 1;

    // Settles the state (a second call does nothing), wakes the waiting tasks and runs the callbacks
    // in the order they were registered.
    void resolve(AnimationOutcome result);
    void remove_waiter(std::uint64_t id);
};

}  // namespace detail

class Completion {
public:
    // An unresolved completion with its own state.
    static Completion pending();
    // A completion that has already resolved.
    static Completion resolved(AnimationOutcome outcome);

    // A default completion names no animation and reads as finished.
    Completion() = default;

    bool is_done() const;
    // The outcome once resolved.
    std::optional<AnimationOutcome> outcome() const;

    // Runs callback with the outcome when it resolves, or at once when it already has.
    void on_done(std::move_only_function<void(AnimationOutcome)> callback) const;

    // co_await completion gives the outcome. A task cancelled while it waits is simply forgotten.
    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<detail::CompletionState> state;
            std::uint64_t id = 0;

            Awaiter(std::shared_ptr<detail::CompletionState> s) : state(std::move(s)) {}
            Awaiter(const Awaiter&) = delete;
            Awaiter& operator=(const Awaiter&) = delete;
            ~Awaiter() {
                if (state && id != 0)
                    state->remove_waiter(id);
            }
            bool await_ready() const noexcept { return !state || state->outcome.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) {
                id = state->next_waiter++;
                state->waiters.push_back({id, tasks::detail::current_task(), handle});
            }
            AnimationOutcome await_resume() noexcept {
                id = 0;
                return state && state->outcome ? *state->outcome : AnimationOutcome::Finished;
            }
        };
        return Awaiter(m_state);
    }

    // For the animation library: settles this completion (a second call does nothing).
    void resolve(AnimationOutcome outcome) const;

    bool operator==(const Completion&) const = default;

private:
    explicit Completion(std::shared_ptr<detail::CompletionState> state) : m_state(std::move(state)) {}

    std::shared_ptr<detail::CompletionState> m_state;
};

// One completion for several: it resolves when all of them have, finished only when every one
// finished; an empty list gives a finished completion.
Completion when_all(const std::vector<Completion>& parts);

}  // namespace framework::ui::animation
