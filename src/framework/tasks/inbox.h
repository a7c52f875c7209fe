#pragma once
// Inbox: the engine thread's queue of work posted from any thread, and the count of blocking jobs
// still running, so run_until_idle() knows whether a result is still on its way.
// Every member takes the lock; a job posts its result before it reports itself finished, so a count of
// zero with an empty queue means nothing more will arrive.
// post(), job_started(), job_finished(): any thread. The rest: the engine thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace framework::tasks::detail {

class Inbox {
public:
    // False when the inbox is closed; work is then dropped.
    bool post(std::move_only_function<void()> work);
    void job_started();
    void job_finished();

    std::vector<std::move_only_function<void()>> take_all();
    bool has_items();
    bool has_running_jobs();
    // Blocks until work arrives or no job runs any more.
    void wait_for_work();
    // Called under the lock when the queue goes from empty to not empty (a Qt queued call).
    void set_wake(std::function<void()> wake);
    // Refuses later posts and returns what was waiting, to be dropped on the engine thread.
    std::vector<std::move_only_function<void()>> close();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::move_only_function<void()>> m_items;
    int m_running_jobs = 0;
    bool m_closed = false;
    std::function<void()> m_wake;
};

}  // namespace framework::tasks::detail
