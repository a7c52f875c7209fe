#include "framework/ui/canvas/gl_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace framework::ui::canvas {

namespace {

class GlThread {
public:
    GlThread() : m_thread([this] { work(); }) {}

    void post(std::move_only_function<void(GlRenderer*)> job) {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
    }

private:
    [[noreturn]] void work() {
        for (;;) {
            std::move_only_function<void(GlRenderer*)> job;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job(GlRenderer::instance());
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::move_only_function<void(GlRenderer*)>> m_jobs;
    std::thread m_thread;
};

GlThread& gl_thread() {
    // Never destroyed: the thread waits for work until the process ends, and no GL teardown runs while
    // the libraries it needs are being unloaded.
    static GlThread* thread = [] {
        auto* made = new GlThread();
        return made;
    }();
    return *thread;
}

}  // namespace

void post_to_gl_thread(std::move_only_function<void(GlRenderer*)> job) {
    gl_thread().post(std::move(job));
}

}  // namespace framework::ui::canvas
