#include "framework/tasks/fake_clock.h"

#include "framework/tasks/executor.h"

#include <algorithm>
#include <cmath>

namespace framework::tasks {

namespace {

// An arbitrary monotonic origin well away from zero, so "earlier than start" instants stay valid.
constexpr Instant FAKE_START{std::chrono::hours(1000)};

// The executor driven by this clock, if one is installed on this thread.
Executor* driven_executor(const FakeClock& clock) {
    Executor* executor = Executor::try_current();
    return executor && &executor->clock() == &clock ? executor : nullptr;
}

}  // namespace

FakeClock::FakeClock(std::int64_t wall_at_start_ms)
    : m_now(FAKE_START), m_start(FAKE_START), m_wall_at_start_ms(wall_at_start_ms) {}

std::int64_t FakeClock::wall_ms() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_start).count();
    return std::max<std::int64_t>(0, m_wall_at_start_ms + elapsed);
}

double FakeClock::framework_ms() const {
    return static_cast<double>(m_wall_at_start_ms) + std::chrono::duration<double, std::milli>(m_now - m_start).count();
}

std::int32_t FakeClock::utc_offset_seconds(std::int64_t wall_ms) const {
    return m_offset ? m_offset(wall_ms) : 0;
}

void FakeClock::advance(Duration by) {
    advance_to(m_now + by);
}

void FakeClock::advance_to(Instant target) {
    Executor* executor = driven_executor(*this);
    if (!executor) {
        m_now = std::max(m_now, target);
        return;
    }
    // Step from deadline to deadline, so each timer sees now() equal to its own deadline and the tasks it
    // wakes run before the next one.
    for (;;) {
        executor->run_until_idle();
        const auto next = executor->next_deadline();
        if (!next || *next > target)
            break;
        m_now = std::max(m_now, *next);
    }
    m_now = std::max(m_now, target);
    executor->run_until_idle();
}

void FakeClock::stall(Duration by) {
    m_now += by;
}

void FakeClock::run_until_idle() {
    if (Executor* executor = driven_executor(*this))
        executor->run_until_idle();
}

void FakeClock::set_wall_ms(std::int64_t value) {
    m_wall_at_start_ms = value - std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_start).count();
}

void FakeClock::set_utc_offset_seconds(std::int32_t offset) {
    m_offset = [offset](std::int64_t) { return offset; };
}

void FakeClock::set_utc_offset(std::function<std::int32_t(std::int64_t wall_ms)> offset) {
    m_offset = std::move(offset);
}

}  // namespace framework::tasks
