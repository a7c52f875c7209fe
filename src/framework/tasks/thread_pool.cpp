/*
 * Workers share one locked queue: submit() adds at the back and wakes one worker, and work() takes
 * from the front until the destructor sets m_stopping.
 */
#include "framework/tasks/thread_pool.h"

#include <algorithm>

namespace framework::tasks::detail {

ThreadPool::ThreadPool(std::size_t threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    // Declared outside the locked block, so the dropped jobs' captures are destroyed after the
    // mutex is released and the workers have joined.
    std::deque<std::move_only_function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_ready.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

void ThreadPool::submit(std::move_only_function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
}

std::size_t ThreadPool::default_size() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

void ThreadPool::work() {
    for (;;) {
        // Local to each pass, so a finished job's captures are gone before the next wait.
        std::move_only_function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs unlocked, so other workers can take jobs meanwhile. An exception escaping here
        // would end the process.
        job();
    }
}

}  // namespace framework::tasks::detail
