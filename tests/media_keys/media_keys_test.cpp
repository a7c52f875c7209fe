// The player's side of the system's media controls: the now-playing record, its hand-over through the
// framework's media controls (recorded by their fake backend), the drift check that re-publishes the
// position only when it jumps, and the pump that applies the controls' commands to the player.

#include "framework/desktop/fake_media_controls_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "media_keys/media_command_pump.h"
#include "media_keys/now_playing_wiring.h"
#include "player/player_fixture.h"
#include "player/store/command_queue.h"
#include "player/store/player_actions.h"
#include "player/store/record_play.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "wiring/root_wiring.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tolvex::media_keys {
namespace {

using framework::desktop::MediaChange;
using framework::desktop::MediaCommand;
using framework::desktop::MediaCommandKind;
using framework::desktop::NowPlaying;
using player::PlaybackStatus;
using namespace std::chrono_literals;

// The missing item decides over the status: the record is marked stopped although the player says
// Playing. The duration is still converted, 5,000 ms to 5.0 s.
TEST(NowPlayingRecord, without_a_current_item_is_empty_and_stopped) {
    EXPECT_EQ(now_playing_record(PlaybackStatus::Playing, std::nullopt, 5'000),
              (NowPlaying{"", "", "", 5.0, 0, true, true, ""}));
    // With no item, no duration and a stopped player the result equals a default NowPlaying, so
    // changing that type's defaults changes this rule too.
    EXPECT_EQ(now_playing_record(PlaybackStatus::Stopped, std::nullopt, std::nullopt), NowPlaying{});
}

TEST(NowPlayingRecord, carries_the_track_and_its_duration_in_seconds) {
    const Track track = player::testing::make_track("a");
    EXPECT_EQ(now_playing_record(PlaybackStatus::Paused, track, 215'000),
              (NowPlaying{"Title a", "Artist a", "Album a", 215.0, 0, false, false, ""}));
    // An unknown duration is handed over as 0 seconds, even with a track present.
    EXPECT_EQ(now_playing_record(PlaybackStatus::Loading, track, std::nullopt).duration, 0.0);
}

TEST(NowPlayingRecord, carries_the_cover_and_a_kept_position_reads_as_paused) {
    Track track = player::testing::make_track("a");
    track.artwork = "/data/Covers/00000000000000000001.img";
    EXPECT_EQ(now_playing_record(PlaybackStatus::Playing, track, std::nullopt).art_url, *track.artwork);
    // The last argument says that a position was kept. Neither stopped nor playing is how the
    // record expresses paused.
    const NowPlaying kept = now_playing_record(PlaybackStatus::Stopped, track, 215'000, true);
    EXPECT_FALSE(kept.stopped);
    EXPECT_FALSE(kept.playing);
    EXPECT_TRUE(now_playing_record(PlaybackStatus::Stopped, track, 215'000, false).stopped);
    // A kept position without an item has nothing to resume, so the record stays stopped.
    EXPECT_TRUE(now_playing_record(PlaybackStatus::Stopped, std::nullopt, 215'000, true).stopped);
}

// The sample is a position of 10,000 ms taken at clock 1,000. At clock 5,000 a playing track is
// expected at 14,000, so 24,000 is a jump. When paused the expected position stays 10,000: 1,500
// ms away is tolerated, 2,000 ms is drift.
TEST(PositionDrift, counts_the_clock_only_while_playing) {
    const PositionSample before{10'000, 1'000};
    EXPECT_FALSE(position_drifted(before, 14'000, 5'000, PlaybackStatus::Playing));
    EXPECT_TRUE(position_drifted(before, 24'000, 5'000, PlaybackStatus::Playing));
    EXPECT_FALSE(position_drifted(before, 10'000, 5'000, PlaybackStatus::Paused));
    EXPECT_FALSE(position_drifted(before, 11'500, 5'000, PlaybackStatus::Paused));
    EXPECT_TRUE(position_drifted(before, 12'000, 5'000, PlaybackStatus::Paused));
}

// Runs the real player store against a backend that records what is published. Each test prepares
// its queue and settings first and then creates m_wiring, so the first publish already reflects
// that state.
class MediaKeys : public player::testing::PlayerTest {
protected:
    void SetUp() override {
        player::testing::PlayerTest::SetUp();
        // The command queue is reached through a function and shared between tests, so commands
        // left by an earlier one would otherwise be applied here.
        static_cast<void>(framework::desktop::media_command_queue().drain());
        // The controls read the test's clock, so time passes for them when a test calls advance,
        // not while it runs.
        m_controls =
            std::make_shared<framework::desktop::MediaControls>(m_backend, [this] { return m_clock.framework_ms(); });
    }
    void TearDown() override {
        // The pump test wires in a lambda that refers to its own local counter. That counter is
        // gone by now, so the wiring must not outlive the test.
        wiring::clear_root_wiring();
        static_cast<void>(framework::desktop::media_command_queue().drain());
        player::testing::PlayerTest::TearDown();
    }

    // Starts playing the first of the queue: loading, then playing as the session would report it.
    void start_playing() {
        // The wiring is created after the queue is filled but before play, so the start of
        // playback itself is among the recorded publishes.
        start_with_queue({player::testing::make_track("a", "local", {}, 215'000), player::testing::make_track("b")});
        m_wiring = create_media_controls_wiring(m_controls);
        player::play();
        player::record_play(PlaybackStatus::Playing);
    }

    // Tests take this count before a step and compare it afterwards, which shows both a missing
    // publish and a surplus one.
    std::size_t publishes() const { return m_backend->published().size(); }
    // Needs at least one publish, as back() on an empty list is undefined; callers check the count
    // first.
    framework::desktop::MediaChanges last_changes() const { return m_backend->published().back().changes; }

    // Steady playback: `seconds` position reports, each one second of clock later and 1000 ms further.
    void play_steadily(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before the position is reported. The other way round, each report
            // would look one second ahead of the clock.
            advance(1000ms);
            store().position_ms.set(position() + 1000);
        }
    }

    // The fake is given the same queue that drain_media_commands empties, so a command pressed on
    // the backend reaches the player. Members are destroyed in reverse order: the wiring goes
    // first, then the controls, then this backend.
    std::shared_ptr<framework::desktop::FakeMediaControlsBackend> m_backend =
        std::make_shared<framework::desktop::FakeMediaControlsBackend>(framework::desktop::media_command_queue());
    std::shared_ptr<framework::desktop::MediaControls> m_controls;
    MediaControlsWiring m_wiring;
};

TEST_F(MediaKeys, publishes_title_artist_album_and_length_of_the_current_item) {
    start_playing();
    ASSERT_GE(publishes(), 1u);
    const auto& state = m_backend->published().back().state;
    EXPECT_EQ(state.now_playing.title, "Title a");
    EXPECT_EQ(state.now_playing.artist, "Artist a");
    EXPECT_EQ(state.now_playing.album, "Album a");
    // The player counts in milliseconds and the published state in microseconds: 215,000 ms become
    // 215,000,000 us.
    EXPECT_EQ(state.duration_us(), 215'000'000);
    EXPECT_EQ(state.playback, framework::desktop::PlaybackState::Playing);
}

TEST_F(MediaKeys, a_duration_the_playing_corrects_is_published_at_once) {
    start_playing();
    play_steadily(1);
    // Counted after one steady second, so that the publishes of the start are not mixed up with
    // the one for the new duration.
    const std::size_t before = publishes();
    // A file's header claimed 215 s; its decode found more.
    store().duration_ms.set(262'000);
    // Exactly one publish, made by the write itself: neither the clock nor the position moves in
    // between.
    ASSERT_EQ(publishes(), before + 1);
    EXPECT_EQ(m_backend->published().back().state.duration_us(), 262'000'000);
}

TEST_F(MediaKeys, steady_playback_does_not_republish_and_a_10_s_seek_publishes_a_seek) {
    start_playing();
    play_steadily(1);  // the first report also covers the time before playback began
    const std::size_t settled = publishes();
    play_steadily(10);
    // Ten reports that keep pace with the clock add no publish, since a listener can work out the
    // position from the last one and the elapsed time.
    EXPECT_EQ(publishes(), settled);

    player::seek_to(position() + 10'000);
    ASSERT_EQ(publishes(), settled + 1);
    EXPECT_TRUE(framework::desktop::has_change(last_changes(), MediaChange::Seeked));
    // The publish has to carry the position after the seek, converted from milliseconds to
    // microseconds.
    EXPECT_EQ(m_backend->published().back().state.position_us, static_cast<std::int64_t>(position()) * 1000);
}

// The drift check lets a 1 s jump pass as playback running ahead; a seek is told whatever its size.
class MediaKeysSeekTold : public MediaKeys, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(MediaKeysSeekTold, once_whatever_its_distance) {
    start_playing();
    play_steadily(3);
    const std::size_t before = publishes();
    const std::uint64_t target = position() + GetParam();
    player::seek_to(target);
    // Two steady reports follow the seek, to show that the drift check does not announce the same
    // jump a second time.
    play_steadily(2);
    std::size_t seeks = 0;
    // Counts just the publishes marked as a seek, so a publish for another reason would not
    // disturb the result.
    for (std::size_t i = before; i < publishes(); ++i)
        seeks += framework::desktop::has_change(m_backend->published()[i].changes, MediaChange::Seeked) ? 1 : 0;
    EXPECT_EQ(seeks, 1u);
    ASSERT_GT(publishes(), before);
    // The entry at index before is the first one made after the seek, and it must already hold the
    // target. The check above keeps this index within the list.
    EXPECT_EQ(m_backend->published()[before].state.position_us, static_cast<std::int64_t>(target) * 1000);
}

// 1,000 ms is the case the drift check would let pass, while the two larger distances would be
// noticed by it as well. All three must lead to one seek.
INSTANTIATE_TEST_SUITE_P(MediaKeys, MediaKeysSeekTold, ::testing::Values(1'000u, 10'000u, 100'000u));

TEST_F(MediaKeys, pausing_republishes_at_once_and_a_still_position_stays_quiet) {
    start_playing();
    play_steadily(2);
    const std::size_t before = publishes();
    // The change of status publishes by itself, without waiting for the next position report.
    store().status.set(PlaybackStatus::Paused);
    ASSERT_EQ(publishes(), before + 1);
    EXPECT_TRUE(framework::desktop::has_change(last_changes(), MediaChange::Playback));
    // Five seconds of clock do not count while paused. If they did, the almost unchanged position
    // reported next would look five seconds behind and be published.
    advance(5000ms);
    store().position_ms.set(position() + 1);  // a report that hardly moves
    EXPECT_EQ(publishes(), before + 1);
    // A move of 2,000 ms while paused is enough to count as a jump, so it adds one publish.
    store().position_ms.set(position() + 2000);
    EXPECT_EQ(publishes(), before + 2);
}

TEST_F(MediaKeys, a_track_start_is_playing_from_the_first_publish_and_never_passes_through_paused) {
    start_with_queue(player::testing::local_tracks(2));
    // The wiring is created before anything plays, so the list collected below begins with the
    // stopped state.
    m_wiring = create_media_controls_wiring(m_controls);
    player::play_index(0);
    ASSERT_EQ(status(), PlaybackStatus::Loading);
    // Loading has to reach the controls as playing. Otherwise each track start, here the first one
    // and the one after the skip, would show up as a short break.
    player::record_play(PlaybackStatus::Loading);
    player::record_play(PlaybackStatus::Playing);
    player::next_track(player::NextCause::UserSkip);
    player::record_play(PlaybackStatus::Playing);
    std::vector<framework::desktop::PlaybackState> shown;
    // Publishes without a playback change are left out, because they repeat the state before them.
    // What remains is the sequence a listener would see.
    for (const auto& published : m_backend->published())
        if (framework::desktop::has_change(published.changes, MediaChange::Playback))
            shown.push_back(published.state.playback);
    EXPECT_EQ(shown,
              (std::vector{framework::desktop::PlaybackState::Stopped, framework::desktop::PlaybackState::Playing}));
}

TEST_F(MediaKeys, the_volume_is_published_and_a_written_one_goes_through_the_volume_writer_clamped) {
    start_with_queue(player::testing::local_tracks(1), 0);
    // Set before the wiring exists, so the first state has to read the current setting and not
    // wait for a change.
    settings::set_volume_setting(0.8f);
    m_wiring = create_media_controls_wiring(m_controls);
    EXPECT_FLOAT_EQ(m_controls->state().volume, 0.8);
    const std::size_t before = publishes();

    // Pressing just queues the command; the setting changes when the queue is drained.
    ASSERT_TRUE(m_backend->press({MediaCommandKind::SetVolume, 0.3}));
    drain_media_commands();
    EXPECT_FLOAT_EQ(settings::use_settings_ctx().get_untracked().volume, 0.3f);
    ASSERT_TRUE(stored("tolvex.settings"));
    // The setting is a float, and 0.3f is not exactly the double 0.3, hence the tolerance.
    EXPECT_NEAR(nlohmann::json::parse(*stored("tolvex.settings")).value("volume", 0.0), 0.3, 1e-6);
    ASSERT_EQ(publishes(), before + 1) << "the change is announced";
    // Compared as a whole instead of with has_change, so that any further change flag would fail
    // the test.
    EXPECT_EQ(last_changes(), static_cast<framework::desktop::MediaChanges>(MediaChange::Volume));
    EXPECT_FLOAT_EQ(m_backend->published().back().state.volume, 0.3);

    // 1.7 is brought down to 1.0. The NaN after it must leave that value in place, which is why
    // both are queued before one drain.
    ASSERT_TRUE(m_backend->press({MediaCommandKind::SetVolume, 1.7}));
    ASSERT_TRUE(m_backend->press({MediaCommandKind::SetVolume, std::nan("")}));
    drain_media_commands();
    EXPECT_FLOAT_EQ(settings::use_settings_ctx().get_untracked().volume, 1.0f);
    EXPECT_FLOAT_EQ(m_controls->state().volume, 1.0);
}

TEST_F(MediaKeys, next_and_previous_are_offered_only_while_an_item_is_current) {
    start_with_queue({});
    m_wiring = create_media_controls_wiring(m_controls);
    EXPECT_FALSE(m_controls->state().capabilities.can_go_next);
    EXPECT_FALSE(m_controls->state().capabilities.can_go_previous);
    // Previous is offered although the first of two entries is current: what counts is that there
    // is a current item, not that another one lies before it.
    player::replace_queue(player::testing::local_tracks(2), 0);
    EXPECT_TRUE(m_controls->state().capabilities.can_go_next);
    EXPECT_TRUE(m_controls->state().capabilities.can_go_previous);
    player::clear_queue();
    EXPECT_FALSE(m_controls->state().capabilities.can_go_next);
    EXPECT_FALSE(m_controls->state().capabilities.can_go_previous);
}

TEST_F(MediaKeys, after_a_restart_the_kept_item_is_paused_at_its_kept_position_and_no_seek_is_told) {
    // The bar shows the kept item at its kept position with a play button: so do the controls.
    start_with_queue(player::testing::local_tracks(2), 1);
    // Position and clock are set before the wiring, as after a restart, where the kept position is
    // there first.
    store().position_ms.set(87'000);
    advance(5000ms);
    m_wiring = create_media_controls_wiring(m_controls);
    ASSERT_GE(publishes(), 1u);
    EXPECT_EQ(m_controls->state().playback, framework::desktop::PlaybackState::Paused);
    EXPECT_EQ(m_controls->state().now_playing.title, "Title b");
    // 87,000 ms are 87,000,000 us. The five seconds that passed are not added, since a kept item
    // does not run.
    EXPECT_EQ(m_backend->read_position_us(), 87'000'000);
    // Taking up the kept position is a starting state and not a jump, so no publish may be marked
    // as a seek.
    for (const auto& published : m_backend->published())
        EXPECT_FALSE(framework::desktop::has_change(published.changes, MediaChange::Seeked));
    // Playing it from there is a plain start; an item stopped at its start is stopped.
    player::play();
    player::record_play(PlaybackStatus::Playing);
    EXPECT_EQ(m_controls->state().playback, framework::desktop::PlaybackState::Playing);
    // Shows that a stopped status alone does not read as paused; that takes a kept position, which
    // this new item lacks.
    player::replace_queue(player::testing::local_tracks(1), 0);
    store().status.set(PlaybackStatus::Stopped);
    EXPECT_EQ(m_controls->state().playback, framework::desktop::PlaybackState::Stopped);
}

TEST_F(MediaKeys, the_cover_of_the_current_item_is_handed_over_as_a_file_address) {
    Track track = player::testing::make_track("a");
    track.artwork = "/data/Covers/00000000000000000001.img";
    start_with_queue({track}, 0);
    m_wiring = create_media_controls_wiring(m_controls);
    // The record holds the plain path, and the address is formed on the way into the controls. The
    // third slash is the one the absolute path begins with.
    EXPECT_EQ(m_controls->state().now_playing.art_url, "file:///data/Covers/00000000000000000001.img");
}

TEST_F(MediaKeys, the_pump_applies_the_commands_of_one_period_in_order) {
    start_with_queue(player::testing::local_tracks(3), 0);
    // Paused with a current item, so that Play becomes a queued player command which the following
    // Next then has to discard.
    store().status.set(PlaybackStatus::Paused);
    int shown = 0;
    // Raise is answered through the root wiring, so the counter stands in for showing the window.
    wiring::fill_root_wiring({.show_app_window = [&] { ++shown; }});
    const auto pump = start_media_command_pump();
    auto& queue = framework::desktop::media_command_queue();
    ASSERT_TRUE(queue.push({MediaCommandKind::Play, 0}));
    ASSERT_TRUE(queue.push({MediaCommandKind::Next, 0}));
    ASSERT_TRUE(queue.push({MediaCommandKind::Pause, 0}));
    ASSERT_TRUE(queue.push({MediaCommandKind::Raise, 0}));
    // The pump works in periods of 100 ms: after 99 ms nothing has been applied, and one more
    // applies all four commands together.
    advance(99ms);
    EXPECT_EQ(current(), 0u);
    advance(1ms);
    // play (a command for the paused item), next (a new item, which empties the commands), then pause.
    EXPECT_EQ(current(), 1u);
    // The one command left is the pause. Two would mean that Next had kept the earlier play, none
    // that the pause was lost or applied before Next.
    EXPECT_EQ(player::queued_player_command_count(), 1u);
    EXPECT_EQ(shown, 1);
    // Stopped while the counter and the wiring it uses are still alive.
    pump.cancel();
}

// The command's value is in seconds, as the controls send it, while from_ms and to_ms are player
// positions in milliseconds.
struct SeekCase {
    std::string_view name;
    MediaCommand command;
    std::uint64_t from_ms;
    std::uint64_t to_ms;
};

// 12.3456 s are 12,345.6 ms and become 12,345. An offset of -100 s from 5,000 ms would be -95,000,
// which an unsigned position cannot hold, so the result has to be limited to 0 before it is
// stored.
const SeekCase SEEK_CASES[] = {
    {"a_negative_position_is_the_start", {MediaCommandKind::SeekTo, -5}, 30'000, 0},
    {"the_fraction_of_a_millisecond_is_dropped", {MediaCommandKind::SeekTo, 12.3456}, 0, 12'345},
    {"not_a_number_is_the_start", {MediaCommandKind::SeekTo, std::nan("")}, 30'000, 0},
    {"an_offset_moves_from_the_position", {MediaCommandKind::SeekBy, 10}, 5'000, 15'000},
    {"going_back_past_the_start_lands_on_it", {MediaCommandKind::SeekBy, -100}, 5'000, 0},
};

class MediaSeek : public MediaKeys, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(MediaSeek, seeks_the_player) {
    // An hour long, so that none of the targets comes near the end and the rules for the start are
    // tested alone.
    start_with_queue({player::testing::make_track("long", "local", {}, 3'600'000)}, 0);
    store().status.set(PlaybackStatus::Playing);
    store().position_ms.set(GetParam().from_ms);
    // Goes directly into the queue and is drained by hand, so neither the backend nor the pump's
    // timing plays a part.
    ASSERT_TRUE(framework::desktop::media_command_queue().push(GetParam().command));
    drain_media_commands();
    EXPECT_EQ(position(), GetParam().to_ms);
}

// The case name becomes part of the test name, which is why the names are unique and use just
// letters and underscores.
INSTANTIATE_TEST_SUITE_P(MediaKeys, MediaSeek, ::testing::ValuesIn(SEEK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::media_keys
