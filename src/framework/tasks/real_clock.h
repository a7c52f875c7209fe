#pragma once
// RealClock: the machine's clocks. Deadlines follow the monotonic clock; wall_ms() reads the system
// clock each time, so a stamp taken after a suspend or a clock correction is right; framework_ms()
// adds monotonic elapsed time to the wall time read at construction, so it never jumps backwards.
// Any thread.

#include "framework/tasks/clock.h"

namespace framework::tasks {

class RealClock final : public Clock {
public:
    RealClock();

    Instant now() const override;
    std::int64_t wall_ms() const override;
    double framework_ms() const override;
    std::int32_t utc_offset_seconds(std::int64_t wall_ms) const override;

private:
    Instant m_start;
    double m_wall_at_start_ms;
};

// The local zone's offset at a wall instant, from the C library's time-zone rules (localtime_r).
std::int32_t local_utc_offset_seconds(std::int64_t wall_ms);

}  // namespace framework::tasks
