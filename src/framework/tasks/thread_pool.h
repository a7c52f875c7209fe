#pragma once
// ThreadPool: a few worker threads for blocking jobs (file access, decoding, the credential store).
// Jobs run in submission order as workers free up. The destructor drops jobs not yet started and
// joins the workers, waiting for the running ones.
// submit() from the engine thread; jobs run on the workers.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace framework::tasks::detail {

class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(std::move_only_function<void()> job);

    // Blocking work is I/O-bound as often as CPU-bound: at least two workers, at most eight.
    static std::size_t default_size();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::move_only_function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace framework::tasks::detail
