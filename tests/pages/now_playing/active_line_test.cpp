// The active-line rule of synced lyrics as one table: the lead of 200 ms, the carry-forward while playing
// or loading capped at 2.5 s, a clock that goes back, a first line that has not come yet; and the
// conversion of clock readings to whole milliseconds.

#include "pages/now_playing/active_line.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvex::pages {
namespace {

TEST(ActiveLyricLine, follows_the_position_with_its_lead_and_cap) {
    const std::vector<lyrics::LyricLine> two{{0, "a"}, {10'000, "b"}};
    const std::vector<lyrics::LyricLine> late{{5'000, "a"}, {9'000, "b"}};
    const struct {
        const char* name;
        const std::vector<lyrics::LyricLine>* lines;
        PositionSample sample;
        PositionFlow flow;
        std::uint64_t now;
        std::optional<std::size_t> active;
    } cases[] = {
        {"paused at 9,799", &two, {9'799, 1'000}, PositionFlow::Still, 1'000, 0},
        {"paused at 9,800", &two, {9'800, 1'000}, PositionFlow::Still, 1'000, 1},
        {"paused, old sample", &two, {7'000, 1'000}, PositionFlow::Still, 6'000, 0},
        {"playing, old sample adds 2,500", &two, {7'000, 1'000}, PositionFlow::Moving, 6'000, 0},
        {"playing, 2,400 ms on", &two, {7'400, 1'000}, PositionFlow::Moving, 3'400, 1},
        {"playing, 2,500 cap holds", &two, {7'299, 1'000}, PositionFlow::Moving, 100'000, 0},
        {"clock went back", &two, {9'799, 5'000}, PositionFlow::Moving, 1'000, 0},
        {"before the first line", &late, {4'799, 0}, PositionFlow::Still, 0, std::nullopt},
        {"first line due", &late, {4'800, 0}, PositionFlow::Still, 0, 0},
        {"no lines", nullptr, {4'800, 0}, PositionFlow::Still, 0, std::nullopt},
    };
    const std::vector<lyrics::LyricLine> none;
    for (const auto& c : cases)
        EXPECT_EQ(active_lyric_line(c.lines ? *c.lines : none, c.sample, c.flow, c.now), c.active) << c.name;
}

TEST(ActiveLyricLine, clock_readings_become_whole_milliseconds) {
    EXPECT_EQ(clock_ms(-5.0), 0u);
    EXPECT_EQ(clock_ms(std::numeric_limits<double>::quiet_NaN()), 0u);
    EXPECT_EQ(clock_ms(1234.9), 1234u);
    EXPECT_EQ(clock_ms(1e30), std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace tolvex::pages
