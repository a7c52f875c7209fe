// The clocks: the fake clock's wall, framework and zone readings, and the real clock's time-zone rules
// and its monotonic framework time.

#include "framework/tasks/fake_clock.h"
#include "framework/tasks/real_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace framework::tasks {
namespace {

using namespace std::chrono_literals;

// Wall time drops the part below a millisecond while framework time keeps it: 1'000 ms plus 1500
// us reads as 1'001 on one and 1'001.5 on the other. Setting the wall time gives it a new base
// from which it goes on, so the one-second stall ends at 1'050.
TEST(FakeClock, wall_and_framework_time_follow_the_monotonic_time_from_their_start) {
    FakeClock clock(1'000);
    EXPECT_EQ(clock.wall_ms(), 1'000);
    clock.advance(1500us);
    EXPECT_EQ(clock.wall_ms(), 1'001);
    EXPECT_DOUBLE_EQ(clock.framework_ms(), 1'001.5);
    clock.set_wall_ms(50);
    EXPECT_EQ(clock.wall_ms(), 50);
    clock.stall(1s);
    EXPECT_EQ(clock.wall_ms(), 1'050);
}

// Only the reading is held at zero; the clock still counts from the negative start. After 6 s it
// shows -5'000 + 6'000 = 1'000, not 6'000.
TEST(FakeClock, a_wall_time_before_1970_reads_as_zero) {
    FakeClock clock(-5'000);
    EXPECT_EQ(clock.wall_ms(), 0);
    clock.advance(6s);
    EXPECT_EQ(clock.wall_ms(), 1'000);
}

TEST(FakeClock, the_time_zone_is_whatever_the_test_sets) {
    FakeClock clock;
    EXPECT_EQ(clock.utc_offset_seconds(clock.wall_ms()), 0);
    clock.set_utc_offset_seconds(-3 * 3600);
    EXPECT_EQ(clock.utc_offset_seconds(0), -3 * 3600);
    clock.set_utc_offset([](std::int64_t wall_ms) { return wall_ms < 1'000 ? 3600 : 7200; });
    EXPECT_EQ(clock.utc_offset_seconds(999), 3600);
    EXPECT_EQ(clock.utc_offset_seconds(1'000), 7200);
}

// Sets TZ for one test and restores it.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early. The closing
    // tzset makes the C library take up the restored zone.
    ~ScopedZone() {
        if (m_old.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_old.c_str(), 1);
        ::tzset();
    }

private:
    std::string m_old;
};

TEST(RealClock, the_zone_offset_follows_daylight_saving_at_the_given_instant) {
    // US Eastern rules as a POSIX zone string, so the test needs no zone database.
    ScopedZone zone("EST5EDT,M3.2.0,M11.1.0");
    RealClock clock;
    constexpr std::int64_t JANUARY_2024 = 1'704'067'200'000;  // 2024-01-01T00:00:00Z
    constexpr std::int64_t JULY_2024 = 1'719'792'000'000;     // 2024-07-01T00:00:00Z
    // POSIX zone strings count hours west of Greenwich as positive, so EST5 is an offset of -5 h,
    // or -18'000 s. July falls between the March and November switches and gets -14'400 s.
    EXPECT_EQ(clock.utc_offset_seconds(JANUARY_2024), -5 * 3600);
    EXPECT_EQ(clock.utc_offset_seconds(JULY_2024), -4 * 3600);
    EXPECT_EQ(local_utc_offset_seconds(-1), -5 * 3600) << "just before 1970 still has a zone";
}

TEST(RealClock, framework_time_starts_at_the_wall_time_and_never_goes_back) {
    RealClock clock;
    const double first = clock.framework_ms();
    EXPECT_NEAR(first, static_cast<double>(clock.wall_ms()), 1'000.0);
    double previous = first;
    for (int i = 0; i < 1'000; ++i) {
        const double next = clock.framework_ms();
        // Equal readings are allowed, since two calls in quick succession may see the same time.
        ASSERT_GE(next, previous);
        previous = next;
    }
    EXPECT_GT(clock.wall_ms(), 1'600'000'000'000) << "a plausible wall time, in ms since 1970";
}

}  // namespace
}  // namespace framework::tasks
