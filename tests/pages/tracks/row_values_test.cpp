// The values a row shows, as tables: durations, the second line and the row's label, the source badge,
// which row counts as the current track, which artwork addresses a track may load, and the play-time
// labels of history rows in local time.

#include "pages/tracks/row_values.h"

#include "framework/core/data_folder.h"
#include "pages/tracks/play_time_label.h"
#include "track_list_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tolvex::tracks {
namespace {

using testing::song;
using Tag = TrackListKind::Tag;

// Adds nothing of its own: the harness h and init_stores come from TrackListTest, and the class
// only names the suite.
class RowValues : public testing::TrackListTest {};

TEST_F(RowValues, durations_read_as_minutes_and_seconds_below_an_hour_and_with_hours_from_one) {
    // Fractions of a second are cut, not rounded: 59,999 ms stays at 0:59 and 3,599,999 ms at
    // 59:59. The last case is 36,061 s, which is 10 h, 1 min and 1 s.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0:00"},          {59'999, "0:59"},       {61'000, "1:01"},
        {3'599'999, "59:59"}, {3'600'000, "1:00:00"}, {36'061'000, "10:01:01"}};
    for (const auto& [ms, text] : cases) {
        Track t = song("a");
        t.duration_ms = ms;
        EXPECT_EQ(duration_text(t), text) << ms;
    }
    Track unknown = song("a");
    // An unknown duration gives empty text, unlike a known duration of zero, which reads "0:00". A
    // missing row is treated like an unknown duration.
    unknown.duration_ms.reset();
    EXPECT_EQ(duration_text(unknown), "");
    EXPECT_EQ(duration_text(std::nullopt), "");
}

TEST_F(RowValues, the_second_line_label_and_badge_follow_the_artist_and_the_source) {
    Track a = song("a");
    Track bare = song("b");
    // Without an artist the second line shows a dash, but the label leaves out both the artist and
    // the dash and is the title alone.
    bare.artist.clear();
    EXPECT_EQ(artist_or_dash(a), "Artist a");
    EXPECT_EQ(artist_or_dash(bare), "\u2014");
    EXPECT_EQ(row_label_text(a), "Artist a \u2014 Title a");
    EXPECT_EQ(row_label_text(bare), "Title b");
    EXPECT_EQ(row_label_text(std::nullopt), "");

    EXPECT_EQ(source_badge_text(a), "Local");
    EXPECT_EQ(source_badge_text(song("y", "youtube")), "YouTube");
    EXPECT_EQ(source_token(song("y", "youtube")), "youtube");
    // An unknown source gets no badge, yet its token falls back to "local", so callers of
    // source_token always receive a usable value here, even for a missing row.
    EXPECT_EQ(source_badge_text(song("z", "nowhere")), "");
    EXPECT_EQ(source_token(song("z", "nowhere")), "local");
    EXPECT_EQ(source_token(std::nullopt), "local");
}

TEST_F(RowValues, the_current_row_is_the_queue_index_on_the_queue_the_first_row_on_the_history_else_the_id) {
    const Track a = song("a");
    Track a_play = song("a");
    // A history row's id is the track's id, the character \x01 and the play's key. It therefore
    // differs from the playing track's plain "a", and the first history row has to match all the
    // same.
    a_play.id = std::string("a\x01") + "k9";
    struct Case {
        Tag kind;
        std::size_t position;
        std::optional<Track> row;
        std::optional<Track> current;
        std::optional<std::uint64_t> index;
        bool expected;
    };
    // On the queue the position decides: the same track at 2 is not current while the index is 5,
    // so a track queued twice is marked once. In the library the position 7 and the index 0 play
    // no part, only the id. A missing row or no current track is never a match.
    const Case cases[] = {
        {Tag::Queue, 5, a, a, 5, true},
        {Tag::Queue, 2, a, a, 5, false},
        {Tag::History, 0, a_play, a, 0, true},
        {Tag::History, 3, a_play, a, 0, false},
        {Tag::Library, 7, a, a, 0, true},
        {Tag::Library, 7, a, song("b"), 0, false},
        {Tag::Search, 0, std::nullopt, a, 0, false},
        {Tag::Library, 0, a, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_current_row_rule(c.kind, c.position, c.row, c.current, c.index), c.expected)
            << order::kind_name(c.kind) << " at " << c.position;
}

struct ArtworkCase {
    const char* source;
    std::string address;
    std::optional<std::string> loaded;
};

TEST_F(RowValues, a_track_loads_only_web_images_or_pictures_in_the_programs_own_covers_folder) {
    // Taken from the data folder in use, so the cases hold wherever the tests keep their data.
    const std::string covers = (framework::core::data_folder() / "Covers").string();
    const ArtworkCase cases[] = {
        {"local", covers + "/a.jpg", covers + "/a.jpg"},
        {"local", "file://" + covers + "/a.jpg", covers + "/a.jpg"},
        {"youtube", "https://i.example.com/a.jpg", "https://i.example.com/a.jpg"},
        // A local track's picture is one of the program's own files, a web source's a web picture.
        {"local", "https://i.example.com/a.jpg", std::nullopt},
        {"youtube", "file:///etc/passwd", std::nullopt},
        {"youtube", "file://" + covers + "/a.jpg", std::nullopt},
        // Paths that leave the covers folder, other files, no address at all.
        {"local", "/etc/passwd", std::nullopt},
        {"local", covers + "/../x", std::nullopt},
        {"local", covers + "/../../secret.jpg", std::nullopt},
        {"local", "", std::nullopt},
        // Web addresses without a host, other schemes, control characters, an overlong address.
        {"youtube", "https://", std::nullopt},
        {"youtube", "https:///nohost", std::nullopt},
        {"youtube", "https://user@/a.jpg", std::nullopt},
        {"youtube", "https://:443/a.jpg", std::nullopt},
        {"youtube", "ftp://x/y", std::nullopt},
        {"youtube", "javascript:alert(1)", std::nullopt},
        {"youtube", "https://a.example/\n", std::nullopt},
        {"youtube", "https://a\n.example/", std::nullopt},
        {"youtube", "https://a.example/" + std::string(4096, 'x'), std::nullopt},
    };
    for (const ArtworkCase& c : cases) {
        Track t = song("a", c.source);
        t.artwork = c.address;
        EXPECT_EQ(artwork_address(t), c.loaded) << c.source << " " << c.address;
        // The overload for a row that may be missing has to agree with the plain one in each case.
        EXPECT_EQ(artwork_address(std::optional<Track>(t)), c.loaded) << c.source << " " << c.address;
    }
    EXPECT_EQ(artwork_address(song("a")), std::nullopt);
    EXPECT_EQ(artwork_address(std::optional<Track>()), std::nullopt);
}

TEST_F(RowValues, play_time_labels_count_calendar_days_in_local_time) {
    // At one hour ahead of UTC, now is still 23:01 on 19 March in UTC. Counting days in UTC would
    // put 23:59 and 00:00 local on the same day.
    h.clock().set_utc_offset_seconds(3600);
    const std::uint64_t now = 1710889260000;  // Wed 20 March 2024, 00:01 local
    struct Case {
        std::uint64_t at;
        bool day_only;
        const char* expected;
    };
    // Days are counted by the calendar, not by elapsed time: "Thu 21:10" lies 442,260 s back, a
    // little over five days, yet six dates earlier. The play 24 hours before it is seven dates
    // back and gets a date. Another year adds the year, and a time too large for a date gives
    // empty text.
    const Case cases[] = {
        {1710889140000, false, "Yesterday 23:59"},  // two minutes earlier, but yesterday
        {1710889200000, false, "Today 00:00"},     {1710889200000, true, "Today"},
        {1711011600000, false, "Today 10:00"},  // in the future
        {1710447000000, false, "Thu 21:10"},    // six days ago
        {1710360600000, false, "Mar 13"},       // seven days ago: a date, never a time
        {1703404800000, false, "Dec 24, 2023"},    {std::numeric_limits<std::uint64_t>::max(), false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(history_date_label_at(c.at, c.day_only, now), c.expected) << c.at;
    // Last week across New Year is still a weekday.
    EXPECT_EQ(history_date_label_at(1703919600000, false, 1704193200000), "Sat 08:00");
}

TEST_F(RowValues, a_history_row_finds_its_play_by_the_key_after_its_suffix) {
    Play play;
    play.key = "k1";
    play.at_ms = static_cast<std::uint64_t>(h.clock().wall_ms());
    // With day_only set the label is "Today" without a time, so the result does not depend on the
    // hour of the harness clock.
    play.day_only = true;
    init_stores({}, {}, {play});
    Track row = song("a");
    row.id = std::string("a\x01") + "k1";
    EXPECT_EQ(played_at_label_of(row), "Today");
    // A key that no play has gives empty text, and so does an id without the \x01 suffix, as a row
    // outside the history has.
    row.id = std::string("a\x01") + "gone";
    EXPECT_EQ(played_at_label_of(row), "");
    EXPECT_EQ(played_at_label_of(song("a")), "");
}

}  // namespace
}  // namespace tolvex::tracks
