#pragma once
// Interval: a periodic timer for a task loop: `for (;;) { co_await ticker.tick(); ... }`.
// The first tick is due one period after the first tick() call. Each later call sets the next deadline
// to the previous deadline plus the period; when that moment has already passed (the task was late by a
// period or more), the tick just delivered stands for the missed ones and the rhythm restarts one period
// from now. So a tick less than a period late keeps the phase, and after a stall exactly one tick runs,
// never a burst of the missed ones.
// Engine thread only, inside a local task; it ends with the task (and so with the task's owner).

#include "framework/core/fatal.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/sleep.h"

#include <optional>

namespace framework::tasks {

class Interval {
public:
    explicit Interval(Duration period) : m_period(period) {
        if (period <= Duration::zero())
            core::fatal("an interval needs a period above zero");
    }

    // The next tick, computed now: after the previous tick's work, as the class comment says.
    SleepUntil tick() {
        const Instant now = clock().now();
        if (!m_deadline) {
            m_deadline = now + m_period;
        } else {
            Instant next = *m_deadline + m_period;
            if (next <= now)
                next = now + m_period;
            m_deadline = next;
        }
        return SleepUntil(*m_deadline);
    }

    Duration period() const { return m_period; }
    std::optional<Instant> deadline() const { return m_deadline; }

private:
    Duration m_period;
    std::optional<Instant> m_deadline;
};

}  // namespace framework::tasks
