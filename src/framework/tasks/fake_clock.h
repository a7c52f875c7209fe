#pragma once
// FakeClock: a clock that tests move by hand. advance() runs the due timers and sleeps in deadline
// order with now() set to each deadline, and the tasks they wake, then stops at the target; stall()
// moves time while the engine thread is "busy", running nothing, as a blocked thread would.
// Wall and framework time follow the fake monotonic time; the time zone is whatever the test sets.
// Engine thread only (it drives the executor that was installed with it).

#include "framework/tasks/clock.h"

#include <cstdint>
#include <functional>

namespace framework::tasks {

class FakeClock final : public Clock {
public:
    // 2023-11-14T22:13:20Z: a fixed, ordinary instant, so stamps in tests are stable.
    static constexpr std::int64_t DEFAULT_WALL_MS = 1'700'000'000'000;

    explicit FakeClock(std::int64_t wall_at_start_ms = DEFAULT_WALL_MS);

    Instant now() const override { return m_now; }
    std::int64_t wall_ms() const override;
    double framework_ms() const override;
    std::int32_t utc_offset_seconds(std::int64_t wall_ms) const override;
    bool is_manual() const override { return true; }

    // Moves time forward, running what falls due on the way (see the class comment).
    void advance(Duration by);
    void advance_to(Instant target);
    // Moves time forward without running anything.
    void stall(Duration by);
    // Runs what is due now, ready tasks and posted work, waiting for running blocking jobs.
    void run_until_idle();

    // Moves the wall clock (and the framework clock with it) so that wall_ms() reads value now.
    void set_wall_ms(std::int64_t value);
    void set_utc_offset_seconds(std::int32_t offset);
    // A zone with rules: the offset as a function of the wall instant.
    void set_utc_offset(std::function<std::int32_t(std::int64_t wall_ms)> offset);

private:
    Instant m_now;
    Instant m_start;
    std::int64_t m_wall_at_start_ms;
    std::function<std::int32_t(std::int64_t)> m_offset;
};

}  // namespace framework::tasks
