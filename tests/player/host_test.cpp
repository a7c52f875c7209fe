// The playback host's pieces that need no view: the video element's handlers, its volume curve, the
// stage's placement, and the track info line of the classic playlist editor.

#include "framework/reactive/batch.h"
#include "library/library_writers.h"
#include "library/local_source.h"
#include "persist/persist.h"
#include "persist/track_json.h"
#include "player/host/stage_placement.h"
#include "player/host/video_handlers.h"
#include "player/store/player_actions.h"
#include "player/store/track_info.h"
#include "player_fixture.h"

#include <limits>

namespace tolvex::player {
namespace {

using framework::media::VideoEvent;

class VideoHandlers : public testing::PlayerTest {
protected:
    // The queue starts with no current item, so it is play() that makes item 0, track "a", the
    // current one. The tests below count on that when they expect the index to go to 1 and then 2.
    // The base class has to be set up first, as the queue and the actions work on what it
    // prepares.
    void SetUp() override {
        testing::PlayerTest::SetUp();
        start_with_queue(testing::local_tracks(3), std::nullopt);
        play();
    }
};

TEST_F(VideoHandlers, loaded_sets_the_duration_and_plays) {
    // The flag belongs to one video element and goes with each of its events; a test that reuses
    // it is speaking for the same element.
    auto guard = framework::reactive::create_flag_cell();
    handle_video_event(VideoEvent::loaded(95.5f), guard);
    EXPECT_EQ(position(), 0u);
    // The element reports seconds as a float and the store keeps whole milliseconds: 95.5 s
    // becomes 95,500.
    EXPECT_EQ(store().duration_ms.get_untracked(), 95'500u);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"a"}));
}

// The length the element read is kept in every record of the track, as the native engine's is: the
// queue, the library, a playlist's own copy and the folder scan's record, saved for the next start. A
// file that states none keeps the length at which its play ended.
TEST_F(VideoHandlers, the_found_length_reaches_every_record_of_the_track) {
    // A copy, not a reference: the queue, the library, the playlist and the found list each hold
    // their own record of "a", and each has to be brought up to date separately.
    const Track a = store().queue.get_untracked()[0];
    library::add_to_library({a});
    Playlist playlist;
    playlist.id = "p";
    playlist.track_ids = {a.id};
    playlist.tracks = {a};
    library::use_library().playlists.set({playlist});
    // The second track is there to show that only the record of the track that plays changes: it
    // must keep its 180,000 ms.
    library::local_found_signal().found.set({a, store().queue.get_untracked()[1]});

    auto guard = framework::reactive::create_flag_cell();
    handle_video_event(VideoEvent::loaded(95.5f), guard);
    const auto lengths = [](const std::vector<Track>& tracks) {
        std::vector<std::optional<std::uint64_t>> out;
        for (const Track& track : tracks)
            out.push_back(track.duration_ms);
        return out;
    };
    using Lengths = std::vector<std::optional<std::uint64_t>>;
    EXPECT_EQ(lengths(store().queue.get_untracked()), (Lengths{95'500, 180'000, 180'000}));
    EXPECT_EQ(lengths(library::read_library()), (Lengths{95'500}));
    EXPECT_EQ(lengths(library::read_playlists()[0].tracks), (Lengths{95'500}));
    EXPECT_EQ(lengths(library::local_found_signal().found.get_untracked()), (Lengths{95'500, 180'000}));
    // Read back from storage rather than from the signal, which shows that the new length was also
    // saved and not just set in memory.
    const auto stored = persist::persist_load<std::vector<Track>>(persist::LOCAL_FOUND_KEY);
    ASSERT_TRUE(stored);
    EXPECT_EQ(lengths(*stored), (Lengths{95'500, 180'000}));

    // No length at the open: where the play ended is the length.
    handle_video_event(VideoEvent::loaded(0.0f), guard);
    // The reported position and length are both 61.25 s, so the end leaves 61,250 ms in the
    // records in place of the 95,500 from the first load.
    handle_video_event(VideoEvent::time_update(61.25f, 61.25f), guard);
    handle_video_event(VideoEvent::ended(), guard);
    EXPECT_EQ(lengths(library::read_library()), (Lengths{61'250}));
    EXPECT_EQ(lengths(library::local_found_signal().found.get_untracked()), (Lengths{61'250, 180'000}));
}

// A late report still moves the position, 12.25 s to 12,250 ms, and sets the length, but it must
// not turn Paused into Playing, or the controls would show playback that the listener has stopped.
TEST_F(VideoHandlers, time_reports_while_paused_leave_the_status_paused) {
    auto guard = framework::reactive::create_flag_cell();
    store().video_paused.set(true);
    store().status.set(PlaybackStatus::Paused);
    handle_video_event(VideoEvent::time_update(12.25f, 95.5f), guard);
    EXPECT_EQ(position(), 12'250u);
    EXPECT_EQ(store().duration_ms.get_untracked(), 95'500u);
    EXPECT_EQ(status(), PlaybackStatus::Paused);
}

// The first end sets the element's flag and moves from item 0 to 1; the second finds it set and is
// ignored, or item 1 would be skipped unheard. An element made for the next item therefore needs a
// new flag: with the old one its end would never advance the queue.
TEST_F(VideoHandlers, an_element_that_ends_twice_advances_once_and_a_new_element_again) {
    auto first = framework::reactive::create_flag_cell();
    handle_video_event(VideoEvent::ended(), first);
    handle_video_event(VideoEvent::ended(), first);
    EXPECT_EQ(current(), 1u);
    auto second = framework::reactive::create_flag_cell();
    handle_video_event(VideoEvent::ended(), second);
    EXPECT_EQ(current(), 2u);
}

// The element's message is shown to the listener as it stands after the prefix, unlike the native
// engine's failures, whose messages go to the log.
TEST_F(VideoHandlers, an_error_fails_with_its_message) {
    auto guard = framework::reactive::create_flag_cell();
    handle_video_event(VideoEvent::error("unsupported video format avi"), guard);
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(
        m_toasts.seen,
        (std::vector<testing::SeenToast>{{kit::ToastKind::Error, "Playback failed: unsupported video format avi"}}));
}

TEST_F(VideoHandlers, the_volume_follows_a_loudness_curve) {
    settings::set_volume_setting(0.5f);
    EXPECT_NEAR(framework::reactive::untrack([] { return video_volume(); }), 0.3299f, 1e-4f);
    settings::set_volume_setting(0.8f);
    EXPECT_NEAR(framework::reactive::untrack([] { return video_volume(); }), 0.6998f, 1e-4f);
    settings::set_volume_setting(1.0f);
    EXPECT_EQ(framework::reactive::untrack([] { return video_volume(); }), 1.0f);
}

// Converting a NaN, negative or too large float straight to an unsigned integer is undefined in
// C++, so these need answers of their own: 0 for the first two and the largest value for infinity.
// Fractions are cut, not rounded: 1.9999 s is 1999 ms.
TEST(SecondsToMs, truncates_and_saturates) {
    EXPECT_EQ(seconds_to_ms(-1.0f), 0u);
    EXPECT_EQ(seconds_to_ms(std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(seconds_to_ms(1.9999f), 1999u);
    EXPECT_EQ(seconds_to_ms(std::numeric_limits<float>::infinity()), std::numeric_limits<std::uint64_t>::max());
}

struct PlacementCase {
    std::string_view name;
    StageInputs inputs;
    StageFrame frame;
};

// Inputs are width, height, whether the video page shows, whether the sidebar is collapsed, and
// the inset; frames are x, y, width, height. A wide page ends 32 short of the right edge (268 +
// 980 = 1280 - 32), a narrow one 16 short (16 + 568 = 600 - 16), and 640 already counts as wide.
// An inset of 30 raises the top from 184 to 162 and adds the same 22 to the height, so the bottom
// stays put. The small box sits 20 from the right and 108 from the bottom, even if x turns
// negative: 300 - 20 - 320 = -40.
const PlacementCase PLACEMENT_CASES[] = {
    {"video_page_with_the_sidebar_open", {1280, 800, true, false, 0}, {268, 132, 980, 680}},
    {"video_page_with_the_sidebar_collapsed", {1280, 800, true, true, 0}, {96, 184, 1152, 628}},
    {"video_page_in_a_narrow_window", {600, 800, true, false, 0}, {16, 132, 568, 654}},
    {"video_page_at_the_narrow_threshold_is_wide", {640, 800, true, false, 0}, {268, 132, 340, 680}},
    {"video_page_with_a_reported_inset", {1280, 800, true, true, 30}, {96, 162, 1152, 650}},
    {"video_page_keeps_a_minimum_size", {300, 200, true, false, 0}, {16, 132, 268, 90}},
    {"small_box_elsewhere", {1280, 800, false, false, 0}, {940, 512, 320, 180}},
    {"small_box_is_not_clamped", {300, 400, false, false, 0}, {-40, 112, 320, 180}},
};

class StagePlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(StagePlacement, places_the_stage) {
    EXPECT_EQ(stage_frame(GetParam().inputs), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Player, StagePlacement, ::testing::ValuesIn(PLACEMENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty `stream` stands for a format not yet known, and the line then has no part about it.
struct InfoCase {
    std::string_view name;
    Track track;
    StreamInfo stream;
    std::string text;
};

// Sets only the fields that the info line is tested on; the rest keep their defaults.
Track info_track(std::string title, std::string artist, std::string album, std::optional<std::uint64_t> duration) {
    Track track;
    track.title = std::move(title);
    track.artist = std::move(artist);
    track.album = std::move(album);
    track.duration_ms = duration;
    return track;
}

// Empty or absent parts vanish together with their dash. Times are cut to whole seconds, so
// 3,599,999 ms reads 59:59 and only 3,600,000 gains an hour; 215,000 ms is 3 min 35 s. Rates are
// cut as well: 44,100 Hz gives 44 kHz and 22,050 gives 22. The last field of the stream, not its
// numbers, decides whether the format is shown, so a known stream of zeros still prints, and
// without channels it counts as mono.
const InfoCase INFO_CASES[] = {
    {"title_alone", info_track("Intro", "", "", std::nullopt), {}, "Intro"},
    {"everything",
     info_track("Song", "Band", "Record", 215'000),
     {320, 44'100, 2, true},
     "Band — Song — Record — 3:35 — 320 kbps · 44 kHz · stereo"},
    {"an_hour_exactly", info_track("Long", "", "", 3'600'000), {}, "Long — 1:00:00"},
    {"just_under_an_hour", info_track("Long", "", "", 3'599'999), {}, "Long — 59:59"},
    {"one_channel_is_mono",
     info_track("T", "", "", std::nullopt),
     {128, 22'050, 1, true},
     "T — 128 kbps · 22 kHz · mono"},
    {"no_channels_is_mono", info_track("T", "", "", std::nullopt), {0, 0, 0, true}, "T — 0 kbps · 0 kHz · mono"},
};

class TrackInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(TrackInfo, describes_the_track_in_one_line) {
    EXPECT_EQ(track_info_text(GetParam().track, GetParam().stream), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Player, TrackInfo, ::testing::ValuesIn(INFO_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class ShowTrackInfo : public testing::PlayerTest {};

TEST_F(ShowTrackInfo, shows_an_info_toast_or_that_nothing_plays) {
    // With no index given there is no current item, so the first toast says that nothing plays
    // although the queue holds a track.
    start_with_queue(testing::local_tracks(1));
    show_track_info();
    // Setting the index is enough, without play(): the toast depends on there being a current
    // item, not on the playback status. No format is known yet, so the line ends with the length,
    // 180,000 ms as 3:00.
    store().current.set(0);
    show_track_info();
    EXPECT_EQ(m_toasts.seen,
              (std::vector<testing::SeenToast>{{kit::ToastKind::Info, "Nothing is playing."},
                                               {kit::ToastKind::Info, "Artist a — Title a — Album a — 3:00"}}));
}

}  // namespace
}  // namespace tolvex::player
