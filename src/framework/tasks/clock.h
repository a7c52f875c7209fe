#pragma once
// Clock: the one source of time for timers, tasks, animations, stored time stamps and local time.
// Deadlines use monotonic time; the framework time (pointer time stamps, animation and tick clocks) is
// the wall time at start plus monotonic elapsed, so it never jumps backwards; the wall time is for
// stored "_ms" stamps. RealClock serves the machine's clocks, FakeClock the tests'.
// Any thread may read a clock; the executor's clock is reached with clock() on the engine thread.

#include <chrono>
#include <cstdint>

namespace framework::tasks {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::time_point<std::chrono::steady_clock, Duration>;

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time, for deadlines.
    virtual Instant now() const = 0;
    // Milliseconds since 1970 for stored time stamps; never negative.
    virtual std::int64_t wall_ms() const = 0;
    // The framework's tick clock in milliseconds: wall time at start plus monotonic elapsed. Monotonic.
    virtual double framework_ms() const = 0;
    // The local time zone's offset from UTC in seconds (east positive) valid at the given wall instant,
    // daylight saving included.
    virtual std::int32_t utc_offset_seconds(std::int64_t wall_ms) const = 0;
    // True for a clock that tests move by hand: the executor then arms no real timers.
    virtual bool is_manual() const { return false; }
};

// The clock of this thread's executor; stops with "the core sets the executor" when there is none.
Clock& clock();

}  // namespace framework::tasks
