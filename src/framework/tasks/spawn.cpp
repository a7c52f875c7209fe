/*
 * Connects task handles and the spawn templates to the executor's state, which owns the task
 * records.
 */
#include "framework/tasks/spawn.h"

#include "framework/tasks/executor_state.h"

namespace framework::tasks {

void TaskHandle::cancel() const {
    // With no executor state, a leftover handle cancels nothing.
    if (detail::State* state = detail::try_state())
        state->cancel(m_task);
}

bool TaskHandle::is_running() const {
    const detail::State* state = detail::try_state();
    return state && state->is_alive(m_task);
}

namespace detail {

// Called before release(), while the Task still owns its frame.
void require_executor() {
    (void)state();
}

TaskRef spawn_frame(std::coroutine_handle<> frame, PromiseBase* promise, reactive::Owner owner,
                    std::unique_ptr<Keepalive> keep) {
    return state().spawn(frame, promise, owner, std::move(keep));
}

}  // namespace detail
}  // namespace framework::tasks
