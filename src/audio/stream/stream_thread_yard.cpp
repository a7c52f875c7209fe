/*
 * Keeps one process-wide list that pairs each running thread with its stop callback and a flag the
 * thread raises as its last act. Starting a thread or asking for the count first sweeps out the
 * entries whose flag is up, so finished threads pile up only until the next such call. Shutdown
 * takes the whole list instead, stops every entry and then joins them.
 */
#include "audio/stream/stream_thread_yard.h"

#include "framework/log/log.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tolvex::audio {

namespace {

struct Entry {
    std::thread thread;
    std::function<void()> stop;
    std::shared_ptr<std::atomic<bool>> done;
};

class Yard {
public:
    // Threads still running at exit would touch a closed audio library: stop and join them first.
    ~Yard() { stop_and_join_all(); }

    bool start(const char* name, std::function<void()> body, std::function<void()> stop) {
        collect();
        // Shared by the entry and the thread, so the flag outlives the entry, which may be erased
        // while the thread is still returning from its store.
        auto done = std::make_shared<std::atomic<bool>>(false);
        Entry entry;
        entry.stop = std::move(stop);
        entry.done = done;
        try {
            entry.thread = std::thread([body = std::move(body), done] {
                body();
                // Pairs with the acquire in collect(): the body's work is over when this shows.
                done->store(true, std::memory_order_release);
            });
        } catch (const std::system_error& error) {
            framework::log::error("kyv_app_tolvex::audio::stream",
                                  std::string("cannot start thread ") + name + ": " + error.what());
            return false;
        }
        // Linux takes at most 15 characters here and leaves the name unchanged for a longer one;
        // "tolvex-stream" has 13.
        pthread_setname_np(entry.thread.native_handle(), name);
        std::lock_guard guard(m_lock);
        m_entries.push_back(std::move(entry));
        return true;
    }

    std::size_t collect() {
        // Moved out under the lock and joined after it. With three listed and one done, one is
        // joined and 2 is returned.
        std::vector<std::thread> finished;
        std::size_t remaining = 0;
        {
            std::lock_guard guard(m_lock);
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                if (it->done->load(std::memory_order_acquire)) {
                    finished.push_back(std::move(it->thread));
                    it = m_entries.erase(it);
                } else {
                    ++it;
                }
            }
            remaining = m_entries.size();
        }
        for (auto& thread : finished)
            thread.join();  // finished: returns at once
        return remaining;
    }

    void stop_and_join_all() {
        std::list<Entry> all;
        {
            std::lock_guard guard(m_lock);
            // Leaves the list empty, so the destructor's call after an explicit shutdown finds
            // nothing to do.
            all.swap(m_entries);
        }
        // All are told to stop before the first join, so they wind down side by side and not one
        // after another.
        for (auto& entry : all) {
            if (entry.stop)
                entry.stop();
        }
        for (auto& entry : all) {
            if (entry.thread.joinable())
                entry.thread.join();
        }
    }

private:
    std::mutex m_lock;
    std::list<Entry> m_entries;  // guarded by m_lock
};

Yard& yard() {
    static Yard instance;
    return instance;
}

}  // namespace

bool start_stream_thread(const char* name, std::function<void()> body, std::function<void()> stop) {
    return yard().start(name, std::move(body), std::move(stop));
}

std::size_t live_stream_threads() {
    return yard().collect();
}

void shutdown_stream_players() {
    yard().stop_and_join_all();
}

}  // namespace tolvex::audio
