#pragma once
// FailingCalls: the test's side of core/system_calls.h, installed for its lifetime. It counts the calls
// made through the seam and fails them as the test sets out: the nth call from now (or every call from the
// nth on), or the calls of one kind whose name ends a given way. Flushes are counted but never reach the
// disk: the tests check what the program does after a failure, not the disk's durability.
// Test-only; the hook is called on every thread that makes the calls, so its state is atomic or locked.

#include "framework/core/system_calls.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::testing {

class FailingCalls final : public framework::core::sys::FaultHook {
public:
    using Call = framework::core::sys::Call;

    FailingCalls() { framework::core::sys::set_fault_hook(this); }
    ~FailingCalls() override { framework::core::sys::set_fault_hook(nullptr); }
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;

    // Fails the nth call counted from now (1: the next) with `error`; `lasting`: every later one too.
    void fail_nth(long nth, int error, bool lasting = false) {
        m_calls = 0;
        m_fail_at = nth;
        m_error = error;
        m_lasting = lasting;
        m_has_failed = false;
    }
    // Fails the next `times` calls of `call` whose name ends with `suffix` (any name: empty) with `error`,
    // after letting `skip` such calls through.
    void fail_named(Call call, std::string suffix, int error, int times = 1, int skip = 0) {
        std::lock_guard lock(m_mutex);
        m_named = Named{call, std::move(suffix), error, times, skip};
    }
    // Lets every call through, uncounted, until resume().
    void pause() { m_is_paused = true; }
    void resume() { m_is_paused = false; }
    void stop_failing() {
        m_fail_at = 0;
        std::lock_guard lock(m_mutex);
        m_named.reset();
    }

    long calls() const { return m_calls; }
    bool has_failed() const { return m_has_failed; }

    int before(Call call, const char* name) override {
        const int pass = call == Call::Sync ? SKIP : 0;
        if (m_is_paused)
            return pass;
        const long nth = ++m_calls;
        const long fail_at = m_fail_at;
        if (fail_at > 0 && (nth == fail_at || (m_lasting && nth > fail_at))) {
            m_has_failed = true;
            return m_error;
        }
        std::lock_guard lock(m_mutex);
        if (m_named && m_named->times > 0 && m_named->call == call &&
            std::string_view(name ? name : "").ends_with(m_named->suffix)) {
            if (m_named->skip > 0) {
                --m_named->skip;
                return pass;
            }
            --m_named->times;
            m_has_failed = true;
            return m_named->error;
        }
        return pass;
    }

private:
    struct Named {
        Call call;
        std::string suffix;
        int error;
        int times;
        int skip;
    };

    std::atomic<long> m_calls{0};
    std::atomic<long> m_fail_at{0};
    std::atomic<int> m_error{0};
    std::atomic<bool> m_lasting{false};
    std::atomic<bool> m_has_failed{false};
    std::atomic<bool> m_is_paused{false};
    std::mutex m_mutex;
    std::optional<Named> m_named;
};

}  // namespace tolvex::testing
