/*
 * Runs a watchdog thread that sleeps from the first arm until either the destructor wakes it or
 * the deadline passes and it ends the process. The mutex guards the state shared with that thread.
 */
#include "framework/desktop/quit_bound.h"

#include "framework/desktop/desktop_log.h"
#include "framework/log/log.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace framework::desktop {

QuitBound::QuitBound(std::chrono::milliseconds bound, std::function<void()> last_words, std::function<void(int)> end)
    : m_bound(bound), m_last_words(std::move(last_words)), m_end(std::move(end)) {
    if (!m_end)
        m_end = [](int exit_code) {
            // _Exit runs no atexit handlers or static destructors and need not flush stdio, so
            // buffered output is written out first.
            std::fflush(nullptr);
            std::_Exit(exit_code);
        };
}

QuitBound::~QuitBound() {
    {
        std::lock_guard lock(m_mutex);
        m_is_done = true;
    }
    m_wake.notify_all();
    // Joined after the mutex is released, because watch must take it again to leave its wait.
    if (m_thread.joinable())
        m_thread.join();
}

void QuitBound::arm(int exit_code) {
    std::lock_guard lock(m_mutex);
    m_exit_code = exit_code;
    if (m_started || m_is_done)
        return;
    m_started = std::chrono::steady_clock::now();
    // The new thread blocks on the mutex until arm returns, by which time m_started is set.
    m_thread = std::thread([this] { watch(); });
}

void QuitBound::step(std::string name) {
    std::lock_guard lock(m_mutex);
    m_step = std::move(name);
}

void QuitBound::watch() {
    std::unique_lock lock(m_mutex);
    if (m_wake.wait_until(lock, *m_started + m_bound, [this] { return m_is_done; }))
        return;
    // Copied so the lock can be dropped: step and arm then do not block while the last words run.
    const std::string step = m_step;
    const int exit_code = m_exit_code;
    lock.unlock();
    log::error(DESKTOP_LOG_TARGET, "quit: " + step + " still ran " + std::to_string(m_bound.count()) +
                                       " ms after the quit began; the program ends now");
    if (m_last_words)
        m_last_words();
    m_end(exit_code);
}

}  // namespace framework::desktop
