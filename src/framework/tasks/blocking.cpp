#include "framework/tasks/blocking.h"

#include "framework/tasks/executor_state.h"

namespace framework::tasks::detail {

void submit_blocking(std::move_only_function<std::move_only_function<void()>()> work) {
    State& executor = state();
    std::shared_ptr<Inbox> inbox = executor.inbox();
    inbox->job_started();
    executor.pool().submit([inbox, work = std::move(work)]() mutable {
        auto completion = work();
        // Posted before the job counts as finished, so run_until_idle() never misses it.
        inbox->post(std::move(completion));
        inbox->job_finished();
    });
}

}  // namespace framework::tasks::detail
