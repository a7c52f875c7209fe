#pragma once
// The hooks that awaitables use to suspend and resume the running local task through the executor.
// Every resumption goes through the executor's ready queue on the engine thread, never inline, so a
// wake-up from inside other code cannot re-enter it.
// Internal to the tasks library's headers; engine thread only.

#include "framework/tasks/clock.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <optional>

namespace framework::tasks {

inline constexpr const char* NO_EXECUTOR_MESSAGE = "the core sets the executor";

// A callback registered on the executor's timer queue: ordered by deadline, then by registration.
struct TimerId {
    Instant deadline;
    std::uint64_t seq = 0;

    bool operator==(const TimerId&) const = default;
};

namespace detail {

struct TaskRef {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;

    bool operator==(const TaskRef&) const = default;
};

// What keeps the callable that made a task alive as long as its frame (a lambda's captures).
struct Keepalive {
    virtual ~Keepalive() = default;
};

// The local task being resumed; stops when no executor is installed or no task is running.
TaskRef current_task();
// Resumes handle (a frame of task) on a later turn, unless the task is cancelled before.
void schedule(TaskRef task, std::coroutine_handle<> handle);
TimerId add_timer(Instant deadline, std::move_only_function<void()> callback);
bool remove_timer(TimerId id);

}  // namespace detail
}  // namespace framework::tasks
