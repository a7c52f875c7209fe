/*
 * Work enters through post() on any thread and leaves in batches through take_all() or close(),
 * with one mutex guarding the queue, the job count, the closed flag and the wake hook.
 */
#include "framework/tasks/inbox.h"

#include <utility>

namespace framework::tasks::detail {

bool Inbox::post(std::move_only_function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        const bool was_empty = m_items.empty();
        m_items.push_back(std::move(work));
        // Three posts before a take_all() call m_wake once; the first post after it calls it
        // again. The hook runs with m_mutex held, so it must not call back into the inbox.
        if (was_empty && m_wake)
            m_wake();
    }
    m_changed.notify_all();
    return true;
}

void Inbox::job_started() {
    std::lock_guard lock(m_mutex);
    ++m_running_jobs;
}

void Inbox::job_finished() {
    {
        std::lock_guard lock(m_mutex);
        --m_running_jobs;
    }
    m_changed.notify_all();
}

std::vector<std::move_only_function<void()>> Inbox::take_all() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_items, {});
}

bool Inbox::has_items() {
    std::lock_guard lock(m_mutex);
    return !m_items.empty();
}

bool Inbox::has_running_jobs() {
    std::lock_guard lock(m_mutex);
    return m_running_jobs > 0;
}

void Inbox::wait_for_work() {
    std::unique_lock lock(m_mutex);
    // With two jobs running and an empty queue, the first job_finished() leaves the count at 1 and
    // the wait goes on.
    m_changed.wait(lock, [this] { return !m_items.empty() || m_running_jobs == 0; });
}

void Inbox::set_wake(std::function<void()> wake) {
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

std::vector<std::move_only_function<void()>> Inbox::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_wake = nullptr;
    return std::exchange(m_items, {});
}

}  // namespace framework::tasks::detail
