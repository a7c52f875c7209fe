#pragma once
// QuitBound: once the program has begun to quit it has a bounded time to end. A quit hook, a thread it
// joins, a blocking job the pool waits for or a child process the program waits on could otherwise keep
// a process with no window alive for as long as they take (no window shows it, and a SIGTERM meanwhile
// only asks for the quit already running). Past the bound the quit step still running is logged, the
// last words run (the storage's flush, so nothing written before is lost) and the process ends with the
// quit's exit code (the launcher's end restarts into a newly installed version first, app_restart.h).
// Child processes are left to end by themselves.
// Any thread: arm, step and the destructor may be called from the engine thread, the bound runs on a
// thread of its own.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace framework::desktop {

class QuitBound {
public:
    // How long the quit may take from its start to the end of the process.
    static constexpr std::chrono::milliseconds DEFAULT_BOUND{3000};

    // `last_words` runs on the bound's thread before the end; `end` ends the process (std::_Exit when
    // empty; tests pass a recorder).
    QuitBound(std::chrono::milliseconds bound, std::function<void()> last_words,
              std::function<void(int exit_code)> end = {});
    // Disarms: the program ended in time.
    ~QuitBound();
    QuitBound(const QuitBound&) = delete;
    QuitBound& operator=(const QuitBound&) = delete;

    // The quit has begun: the bound starts counting at the first call. A later call only updates the
    // exit code (the event loop's, once it has ended).
    void arm(int exit_code = 0);
    // Names the quit step that runs now, for the log line should the bound pass.
    void step(std::string name);

private:
    void watch();

    std::chrono::milliseconds m_bound;
    std::function<void()> m_last_words;
    std::function<void(int)> m_end;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<std::chrono::steady_clock::time_point> m_started;  // guarded by m_mutex
    int m_exit_code = 0;                                             // guarded by m_mutex
    std::string m_step = "the quit";                                 // guarded by m_mutex
    bool m_is_done = false;                                          // guarded by m_mutex
    std::thread m_thread;
};

}  // namespace framework::desktop
