/*
 * Supplies time from the standard clocks and zone offsets from the C library; both wall readings
 * go through system_ms(), once at construction and again at each wall_ms() call.
 */
#include "framework/tasks/real_clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace framework::tasks {

namespace {
double system_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : m_start(std::chrono::steady_clock::now()), m_wall_at_start_ms(std::max(0.0, system_ms())) {}

Instant RealClock::now() const {
    return std::chrono::steady_clock::now();
}

std::int64_t RealClock::wall_ms() const {
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(system_ms())));
}

double RealClock::framework_ms() const {
    return m_wall_at_start_ms + std::chrono::duration<double, std::milli>(now() - m_start).count();
}

std::int32_t RealClock::utc_offset_seconds(std::int64_t wall_ms) const {
    return local_utc_offset_seconds(wall_ms);
}

// Integer division truncates toward zero, so negative values are shifted by 999 first: -1 becomes
// -1000 / 1000 = -1, and -1000 becomes -1999 / 1000 = -1.
std::int32_t local_utc_offset_seconds(std::int64_t wall_ms) {
    // floor division, so an instant just before 1970 still names the right second.
    const std::time_t seconds = static_cast<std::time_t>(wall_ms >= 0 ? wall_ms / 1000 : (wall_ms - 999) / 1000);
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return 0;
    // Seconds east of UTC, daylight saving included: one hour ahead gives 3600.
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

}  // namespace framework::tasks
