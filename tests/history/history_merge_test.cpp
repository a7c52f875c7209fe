// Merging a web service's reported plays into the history: the window in which a report matches a play
// made in the program, duplicates, day-only times, the cap, and what a new play keeps.

#include "history/history_merge.h"

#include "history_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::history {
namespace {

using testing::keys_of;
using testing::play;
using testing::track;

// Drives merge_reported_plays through a wrapper that fixes the source to youtube, the new keys to
// new0, new1 and so on, and by default the present to 13:00, so results can be compared exactly. A
// case gives the kept plays, newest first, and the reports, then looks at how many plays were new,
// where they landed and which kept play got a source_ms. On a play made in the program, a filled
// source_ms is the mark of a matched report.
constexpr std::uint64_t MINUTE = 60'000;
// 2023-11-14 00:00 in the time zone of these tests (the merge itself never looks at a zone).
constexpr std::uint64_t DAY = 1'699'920'000'000;
constexpr std::uint64_t NOON = DAY + 12 * 60 * MINUTE;

// Each id gets its own title unless one is given: two reports of one title and artist are one track.
Track yt(std::string id, std::string title = {}, std::string artist = "Band") {
    if (title.empty())
        title = "Song " + id;
    auto t = track(std::move(id), "youtube", std::move(title));
    t.artist = std::move(artist);
    return t;
}

HistoryItem item(Track t, std::uint64_t played_ms, bool day_only = false) {
    return {std::move(t), played_ms, day_only};
}

// The key counter restarts at new0 on each call. The plays are taken by value, so a caller can
// pass an earlier result in and still compare against it afterwards.
MergeResult merge(std::vector<Play> plays, std::vector<HistoryItem> items, std::uint64_t now = NOON + 60 * MINUTE) {
    int next = 0;
    return merge_reported_plays(std::move(plays), "youtube", items, now,
                                [&next] { return "new" + std::to_string(next++); });
}

struct Window {
    std::string_view name;
    std::optional<std::uint64_t> length_ms;
    std::int64_t report_after_start_ms;  // the reported time minus the in-app play's start
    bool matches;
};

void PrintTo(const Window& w, std::ostream* out) {
    *out << w.name;
}

// Offsets count from the play's start, so 180'000 + 15 * 60'000 is fifteen minutes after a
// three-minute play ended. Neighbouring rows pin a limit: -60'000 matches and -60'001 does not.
// Without a length there is no end to count from, and the limit lies between 24:59 and 25:01 after
// the start.
const Window WINDOWS[] = {
    {"thirty_seconds_into_a_three_minute_play", 180'000, 30'000, true},
    {"twenty_minutes_after_the_play_ended", 180'000, 180'000 + 20 * 60'000, false},
    {"fifteen_minutes_after_the_end_still_matches", 180'000, 180'000 + 15 * 60'000, true},
    {"one_minute_before_the_start_matches", 180'000, -60'000, true},
    {"just_over_a_minute_before_the_start_does_not", 180'000, -60'001, false},
    {"unknown_length_24_59_after_the_start", std::nullopt, 24 * 60'000 + 59'000, true},
    {"unknown_length_25_01_after_the_start", std::nullopt, 25 * 60'000 + 1'000, false},
};

class MatchWindow : public ::testing::TestWithParam<Window> {};

TEST_P(MatchWindow, a_timed_report_marks_the_in_app_play_or_becomes_a_new_play) {
    auto local_play = yt("v1");
    local_play.duration_ms = GetParam().length_ms;
    // The signed offset becomes unsigned in this sum, and the wrap-around still gives the right
    // time for a negative one: NOON plus -60'000 is 11:59.
    const std::uint64_t reported = NOON + GetParam().report_after_start_ms;
    const auto merged = merge({play("mine", local_play, NOON)}, {item(yt("v1"), reported)});
    if (GetParam().matches) {
        EXPECT_EQ(merged.new_plays, 0u);
        ASSERT_EQ(merged.plays.size(), 1u);
        EXPECT_EQ(merged.plays[0].source_ms, reported);
        EXPECT_EQ(merged.plays[0].at_ms, NOON) << "nothing else of the matched play changes";
    } else {
        EXPECT_EQ(merged.new_plays, 1u);
        ASSERT_EQ(merged.plays.size(), 2u);
        // The new play is found by its key because its place varies: a report from before the
        // start sorts behind "mine", a later one in front of it.
        const auto& added = merged.plays[0].key == "new0" ? merged.plays[0] : merged.plays[1];
        EXPECT_FALSE(added.in_app);
        EXPECT_EQ(added.at_ms, reported);
        EXPECT_EQ(added.source_ms, reported);
    }
}

INSTANTIATE_TEST_SUITE_P(History, MatchWindow, ::testing::ValuesIn(WINDOWS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Merge, the_nearest_of_two_in_app_plays_is_matched) {
    const auto merged = merge({play("late", yt("v"), NOON + 4 * MINUTE), play("early", yt("v"), NOON)},
                              {item(yt("v"), NOON + 3 * MINUTE)});
    EXPECT_EQ(merged.new_plays, 0u);
    EXPECT_EQ(merged.plays[0].source_ms, NOON + 3 * MINUTE) << "12:04 is one minute away, 12:00 three";
    EXPECT_EQ(merged.plays[1].source_ms, std::nullopt);
}

TEST(Merge, an_identical_second_report_adds_nothing) {
    const std::vector<HistoryItem> report{item(yt("a"), NOON - MINUTE), item(yt("b"), NOON - 90 * MINUTE)};
    const auto first = merge({}, report);
    EXPECT_EQ(first.new_plays, 2u);
    // A play made from a report has to be recognised when that report comes again. Comparing the
    // whole lists also catches a changed key, time or order, which the count alone would miss.
    const auto second = merge(first.plays, report);
    EXPECT_EQ(second.new_plays, 0u);
    EXPECT_EQ(second.plays, first.plays);
}

TEST(Merge, a_hidden_reported_play_keeps_the_same_report_from_coming_back) {
    // The play stands for a report made at NOON that the user has hidden. Its source_ms is still
    // there to be matched, which a deleted play could not offer.
    auto hidden = play("h", yt("a"), NOON, false, NOON);
    hidden.hidden = true;
    const auto merged = merge({hidden}, {item(yt("a"), NOON)});
    EXPECT_EQ(merged.new_plays, 0u);
    ASSERT_EQ(merged.plays.size(), 1u);
    EXPECT_TRUE(merged.plays[0].hidden);
}

TEST(Merge, titles_match_without_regard_to_case_but_an_empty_title_never_matches) {
    const auto by_title = merge({play("mine", yt("local-id", "Blue Sky", "Band"), NOON)},
                                {item(yt("other-id", "BLUE SKY", "band"), NOON)});
    EXPECT_EQ(by_title.new_plays, 0u);
    auto untitled_play = yt("local-id");
    // Cleared after the call, because yt would fill an empty title with "Song local-id". The ids
    // differ and the artists agree, so only the rule about empty titles keeps these two apart.
    untitled_play.title.clear();
    auto untitled_item = yt("other-id");
    untitled_item.title.clear();
    const auto untitled = merge({play("mine", untitled_play, NOON)}, {item(untitled_item, NOON)});
    EXPECT_EQ(untitled.new_plays, 1u);
    const auto other_source = merge({play("mine", track("v1", "local", "Song"), NOON)}, {item(yt("v1"), NOON)});
    EXPECT_EQ(other_source.new_plays, 1u) << "a local file's play is never matched to a service's report";
}

TEST(Merge, day_only_items_of_today_count_back_a_minute_each_from_now) {
    const std::uint64_t now = DAY + 15 * 60 * MINUTE;
    // All three reports carry the same midnight, so the merge has to make up distinct times that
    // keep their order: with now at 15:00 they become 14:59, 14:58 and 14:57. source_ms keeps the
    // midnight as reported.
    const auto merged = merge({}, {item(yt("a"), DAY, true), item(yt("b"), DAY, true), item(yt("c"), DAY, true)}, now);
    ASSERT_EQ(merged.plays.size(), 3u);
    EXPECT_EQ(merged.plays[0].at_ms, now - MINUTE);
    EXPECT_EQ(merged.plays[1].at_ms, now - 2 * MINUTE);
    EXPECT_EQ(merged.plays[2].at_ms, now - 3 * MINUTE);
    EXPECT_TRUE(merged.plays[0].day_only);
    EXPECT_EQ(merged.plays[0].source_ms, DAY);
}

TEST(Merge, day_only_items_of_a_past_day_stay_within_that_day) {
    const std::uint64_t past = DAY - 2 * 24 * 60 * MINUTE;
    std::vector<HistoryItem> items;
    for (const char* id : {"a", "b"})
        items.push_back(item(yt(id), past, true));
    // The reported day is long over at the default present, so counting back begins at its last
    // millisecond: 23:59:59.999 for the first item, 23:58:59.999 for the second.
    const auto merged = merge({}, items);
    EXPECT_EQ(merged.plays[0].at_ms, past + DAY_MS - 1);
    EXPECT_EQ(merged.plays[1].at_ms, past + DAY_MS - 1 - MINUTE);
    // A known report half a minute into the day leaves no room to count back a minute.
    const auto early = merge({play("x", yt("z"), past + 30'000, false, past + 30'000)},
                             {item(yt("z"), past + 30'000), item(yt("y"), past, true)});
    // The play before it is at 00:00:30, and a minute earlier would be 23:59:30 of the previous
    // day, so the time is held at 00:00.
    EXPECT_EQ(early.plays.back().at_ms, past) << "never before the day's first millisecond";
}

TEST(Merge, a_day_only_item_matches_the_latest_in_app_play_of_that_day_only) {
    // The play at 00:01 is the latest of all but belongs to the next day. Of the two on the
    // reported day, 20:00 wins over 08:00.
    const auto merged =
        merge({play("next-day", yt("a"), DAY + DAY_MS + MINUTE), play("evening", yt("a"), DAY + 20 * 60 * MINUTE),
               play("morning", yt("a"), DAY + 8 * 60 * MINUTE)},
              {item(yt("a"), DAY, true)}, DAY + DAY_MS + 2 * MINUTE);
    EXPECT_EQ(merged.new_plays, 0u);
    EXPECT_EQ(merged.plays[0].source_ms, std::nullopt);
    EXPECT_EQ(merged.plays[1].source_ms, DAY);
    EXPECT_EQ(merged.plays[2].source_ms, std::nullopt);
}

TEST(Merge, new_plays_sort_in_by_time_and_the_oldest_beyond_2000_go) {
    std::vector<Play> plays;
    for (std::uint64_t i = 0; i < 1990; ++i)
        plays.push_back(play("old" + std::to_string(i), track("l"), NOON - i * MINUTE));
    std::vector<HistoryItem> items;
    for (std::uint64_t i = 0; i < 20; ++i)
        items.push_back(item(yt("n" + std::to_string(i)), NOON + (20 - i) * MINUTE));
    // 1990 kept plays and 20 reports make 2010, ten over the cap. The reports lie from 12:20 down
    // to 12:01, in front of old0 at 12:00, so the cut falls on old1980 to old1989.
    const auto merged = merge(plays, items, NOON + 30 * MINUTE);
    ASSERT_EQ(merged.plays.size(), MAX_PLAYS);
    EXPECT_EQ(merged.plays.front().key, "new0");
    EXPECT_EQ(merged.plays.back().key, "old1979") << "the ten oldest are gone";
}

TEST(Merge, a_new_play_drops_the_reported_entry) {
    auto reported = yt("a");
    reported.entry = "set-video-id";
    const auto merged = merge({}, {item(reported, NOON)});
    EXPECT_EQ(merged.plays[0].track.entry, std::nullopt);
    EXPECT_EQ(merged.plays[0].origin, std::nullopt);
    EXPECT_FALSE(merged.plays[0].hidden);
}

}  // namespace
}  // namespace tolvex::history
