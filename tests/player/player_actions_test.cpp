// The store's starting state and readers, and the actions that change what plays: starting lists,
// play and pause by status, stop, seeking (also while stopped), appending, replacing and clearing, and
// record_play's once-per-item play and pending seek.

#include "player/store/player_actions.h"

#include "framework/reactive/batch.h"
#include "persist/track_eqs.h"
#include "player/store/command_queue.h"
#include "player/store/pending_state.h"
#include "player/store/record_play.h"
#include "player_fixture.h"

#include <limits>

namespace tolvex::player {
namespace {

// Drives the player store through its actions and checks what they leave in its signals, the
// command queue, the pending seek and the play history. No playback session runs here, so a test
// sets the status by hand or passes record_play the status to act on. Each test must start the
// store first, with start_player or start_with_queue, apart from the death test, which needs it
// absent. The generation begins at 0 and rises when an item starts or playback stops, so comparing
// it tells a real start from a call that only changed data.
class PlayerActions : public testing::PlayerTest {
protected:
    // Drains the queue, so a second call shows only the commands sent since the first. The default
    // Waker is enough because nothing here waits for a command to arrive.
    std::vector<std::string> take_commands() {
        std::vector<std::string> taken;
        while (auto command = take_player_command(framework::tasks::Waker()))
            taken.push_back(describe(*command));
        return taken;
    }
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, not
    // the test that called it. It saves a new TrackEqs holding this one curve and does not load
    // the kept ones first.
    static void store_eq_for(const std::string& id, float preamp, float band0) {
        TrackEqs eqs;
        EqCurve curve;
        curve.preamp = preamp;
        curve.bands[0] = band0;
        ASSERT_TRUE(persist::insert_track_eq(eqs, id, curve));
        persist::save_track_eqs(eqs);
    }
    static settings::Eq current_eq() { return settings::use_settings_ctx().get_untracked().eq; }
    // The pair holds the sum of the known lengths and whether every track had one. The read is
    // wrapped in untrack because the tests call it outside any effect.
    static std::pair<std::uint64_t, bool> untrack_total() {
        return framework::reactive::untrack([] { return queue_total_duration(); });
    }
};

TEST_F(PlayerActions, starts_stopped_from_the_kept_state_and_resumes_there_on_play) {
    // Both kept parts name index 1, track "b", so its 180000 ms becomes the duration and 42000 ms
    // becomes both the shown position and the pending seek.
    auto kept =
        persist::kept_start_state(KeptQueue{testing::local_tracks(3), 1, std::nullopt}, KeptPosition{1, 42'000});
    start_player(kept);
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(position(), 42'000u);
    EXPECT_EQ(store().duration_ms.get_untracked(), 180'000u);
    EXPECT_EQ(pending_seek(), 42'000u);

    // Play from Stopped starts the current item anew: the generation goes from 0 to 1, while the
    // position stays at 42000 instead of falling back to 0.
    play();
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(position(), 42'000u);
    // The first time the item plays, its play is recorded and it seeks to where it was left.
    record_play(PlaybackStatus::Playing);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"seek 42000"}));
    // Pausing and playing on within the same item must neither record a second play nor seek
    // again, as the first Playing used up both.
    record_play(PlaybackStatus::Paused);
    record_play(PlaybackStatus::Playing);
    EXPECT_EQ(recorded_plays().size(), 1u);
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(PlayerActions, readers_answer_none_for_a_current_index_past_a_shortened_queue) {
    start_with_queue(testing::local_tracks(3), 2);
    // Setting the signal directly skips the queue edits that would find the current track again,
    // so current stays 2 in a queue of two.
    store().queue.set(testing::local_tracks(2));
    EXPECT_EQ(current_track_untracked(), std::nullopt);
}

TEST_F(PlayerActions, total_duration_sums_the_known_lengths) {
    start_player();
    EXPECT_EQ(untrack_total(), (std::pair<std::uint64_t, bool>{0, true}));
    auto tracks = testing::local_tracks(3);
    // Three tracks of 180000 ms less the unknown one give 360000, and the flag turns false. The
    // empty queue above sums to 0 and still counts as complete.
    tracks[1].duration_ms.reset();
    store().queue.set(tracks);
    EXPECT_EQ(untrack_total(), (std::pair<std::uint64_t, bool>{360'000, false}));
}

TEST_F(PlayerActions, play_tracks_with_an_empty_list_changes_nothing) {
    start_with_queue(testing::local_tracks(2), 0);
    store().status.set(PlaybackStatus::Playing);
    // The empty list must be turned away before anything is written, or the queue, the status and
    // the generation would show it.
    play_tracks({}, 0, std::nullopt);
    EXPECT_EQ(queue_len_untracked(), 2u);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(generation(), 0u);
}

TEST_F(PlayerActions, play_tracks_clamps_the_start_and_keeps_the_origin_for_the_history) {
    start_player();
    // A start of 9 in a list of three is clamped to index 2, the last track. The origin has to
    // stay in the store until record_play copies it into the history entry.
    play_tracks(testing::local_tracks(3), 9, PlayedFrom::playlist("p1", "Mix"));
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(store().duration_ms.get_untracked(), 180'000u);
    record_play(PlaybackStatus::Playing);
    const auto plays = history::use_history().plays.get_untracked();
    // ASSERT and not EXPECT, because front() on an empty list is undefined.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays.front().origin, PlayedFrom::playlist("p1", "Mix"));
}

TEST_F(PlayerActions, a_new_item_forgets_the_message_and_format_of_the_last) {
    start_with_queue(testing::local_tracks(2), 0);
    store().message.set("Playback failed: gone");
    store().stream_info.set(StreamInfo{320, 44'100, 2, true});
    play_index(1);
    EXPECT_EQ(store().message.get_untracked(), std::nullopt);
    EXPECT_EQ(store().stream_info.get_untracked(), StreamInfo{});
    play_index(7);  // past the end: nothing
    EXPECT_EQ(current(), 1u);
}

TEST_F(PlayerActions, toggle_pauses_while_loading_or_playing_and_resumes_when_paused) {
    // The status is set by hand before each toggle, since it alone decides which command goes out:
    // Loading gives "pause" and Paused gives "play".
    start_with_queue(testing::local_tracks(2), 0);
    store().status.set(PlaybackStatus::Loading);
    toggle_play();
    store().status.set(PlaybackStatus::Paused);
    toggle_play();
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"pause", "play"}));
    store().status.set(PlaybackStatus::Playing);
    play();  // already playing
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(PlayerActions, play_on_a_paused_station_reopens_it_without_a_second_play) {
    // With no current index, play() falls back to the first item. The track has no duration, as a
    // live stream has no length.
    start_with_queue({testing::make_track("s", "radio", "https://radio.example/live")}, std::nullopt);
    play();  // stopped without a current item: the first item
    record_play(PlaybackStatus::Playing);
    record_play(PlaybackStatus::Paused);
    const std::uint64_t before = generation();
    // A paused station is opened again, which raises the generation, where a paused local track
    // only gets a "play" command. The item is still the same, so the second Playing adds nothing
    // to the history.
    play();
    EXPECT_EQ(generation(), before + 1);
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    record_play(PlaybackStatus::Playing);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"s"}));
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(PlayerActions, stop_keeps_the_queue_and_raises_the_generation_even_when_stopped) {
    start_with_queue(testing::local_tracks(2), 1);
    store().status.set(PlaybackStatus::Playing);
    store().position_ms.set(9000);
    stop();
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(position(), 0u);
    EXPECT_EQ(generation(), 1u);
    // Already stopped, yet the generation still goes from 1 to 2. The current index and the queue
    // survive both calls.
    stop_playback();
    EXPECT_EQ(generation(), 2u);
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(queue_len_untracked(), 2u);
}

TEST_F(PlayerActions, seek_while_stopped_waits_for_the_next_play_and_lands_on_the_duration) {
    start_with_queue({testing::make_track("w", "youtube", "yt:w", 180'000)}, 0);
    // 999999 is cut to the track's 180000 ms. With nothing playing, the target is held as the
    // pending seek and no command is sent.
    seek_to(999'999);
    EXPECT_EQ(position(), 180'000u);
    EXPECT_EQ(pending_seek(), 180'000u);
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(PlayerActions, a_local_files_tagged_length_is_no_limit_until_the_engine_settles_it) {
    // The length in the library is the file's header's claim, which may fall short of the file.
    start_with_queue(testing::local_tracks(2), 0);
    EXPECT_FALSE(duration_settled());
    // 240000 lies past the tagged 180000 and is accepted while the length is unsettled. Once it is
    // settled, the same 180000 becomes the limit and 999999 is cut to it.
    seek_to(240'000);
    EXPECT_EQ(pending_seek(), 240'000u);
    set_duration_settled(true);
    seek_to(999'999);
    EXPECT_EQ(pending_seek(), 180'000u);
    // The next item starts unsettled again.
    next_track(NextCause::UserSkip);
    EXPECT_FALSE(duration_settled());
}

TEST_F(PlayerActions, seek_on_a_station_does_nothing) {
    start_with_queue({testing::make_track("s", "radio", "https://radio.example/live")}, 0);
    // Playing rules out the stopped path, where a seek would only be held as pending, so an empty
    // command queue shows that both calls were ignored.
    store().status.set(PlaybackStatus::Playing);
    seek_to(5000);
    fraction_to_position_ms(0.5f);
    EXPECT_EQ(position(), 0u);
    EXPECT_TRUE(take_commands().empty());
}

struct FractionCase {
    // Becomes the suffix of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    std::string_view name;
    float fraction;
    std::uint64_t position;
};

// Positions are for a track of 180000 ms, so 0.5 gives 90000. NaN needs its own case because its
// comparisons are false: an ordinary clamp lets it through, and converting it to an integer is
// undefined. As a float, 1/3 is slightly above a third, so truncating gives 60000 and not 59999.
const FractionCase FRACTION_CASES[] = {
    {"half", 0.5f, 90'000},
    {"below_zero_is_the_start", -0.2f, 0},
    {"not_a_number_is_the_start", std::numeric_limits<float>::quiet_NaN(), 0},
    {"above_one_is_the_end", 3.0f, 180'000},
    {"a_third_truncates_in_single_precision", 1.0f / 3.0f, 60'000},
};

// PlayerActions already derives from gtest's Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class FractionSeek : public PlayerActions, public ::testing::WithParamInterface<FractionCase> {};

TEST_P(FractionSeek, seeks_to_a_part_of_the_duration) {
    start_with_queue(testing::local_tracks(1), 0);
    store().status.set(PlaybackStatus::Playing);
    // The local length is not settled here, and seek_to takes positions past such a length, so the
    // cap for 3.0 has to come from this call.
    fraction_to_position_ms(GetParam().fraction);
    EXPECT_EQ(position(), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Player, FractionSeek, ::testing::ValuesIn(FRACTION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerActions, fraction_without_a_duration_does_nothing) {
    // make_track leaves the duration empty by default, so there is nothing to take a fraction of.
    start_with_queue({testing::make_track("x")}, 0);
    store().status.set(PlaybackStatus::Playing);
    fraction_to_position_ms(0.5f);
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(PlayerActions, enqueue_starts_an_empty_queue_and_only_appends_otherwise) {
    start_player();
    enqueue_tracks(testing::local_tracks(2));
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    const std::uint64_t before = generation();
    // The queue already has items, so the track goes to the end as the third and the unchanged
    // generation shows that nothing was restarted.
    enqueue_tracks({testing::make_track("z")});
    EXPECT_EQ(queue_len_untracked(), 3u);
    EXPECT_EQ(generation(), before);
}

TEST_F(PlayerActions, clear_stops_what_plays_and_keeps_position_and_duration) {
    start_with_queue(testing::local_tracks(2), 1);
    store().origin.set(PlayedFrom::playlist("p", "P"));
    store().status.set(PlaybackStatus::Playing);
    store().position_ms.set(12'000);
    // Clearing drops the queue, the current index and the origin, and raises the generation once.
    // Unlike stop(), it leaves the position at 12000 and the duration at 180000.
    clear_queue();
    EXPECT_EQ(queue_len_untracked(), 0u);
    EXPECT_EQ(current(), std::nullopt);
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(store().origin.get_untracked(), std::nullopt);
    EXPECT_EQ(position(), 12'000u);
    EXPECT_EQ(store().duration_ms.get_untracked(), 180'000u);
}

TEST_F(PlayerActions, a_play_not_taken_is_replaced_by_the_next_item) {
    start_with_queue(testing::local_tracks(3), 0);
    play_index(0);
    // No Playing came between the two starts, so the play waiting for "a" is overwritten and only
    // "c" reaches the history.
    play_index(2);
    record_play(PlaybackStatus::Playing);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"c"}));
}

TEST_F(PlayerActions, a_new_item_brings_back_its_remembered_equalizer_when_auto_is_on) {
    start_with_queue(testing::local_tracks(2), 0);
    store_eq_for("b", 3.0f, 4.5f);
    play_index(1);
    EXPECT_EQ(current_eq().preamp, 0.0f);  // auto off: the curve stays
    settings::update_settings([](settings::Settings& s) { s.eq.is_auto = true; });
    // Turning auto on does not apply a curve by itself; the lookup happens when an item starts, so
    // the same index is played again. The stored curve replaces preamp and bands but must leave
    // is_auto on.
    play_index(1);
    EXPECT_EQ(current_eq().preamp, 3.0f);
    EXPECT_EQ(current_eq().bands[0], 4.5f);
    EXPECT_TRUE(current_eq().is_auto);
}

using PlayerStoreDeath = PlayerActions;

TEST_F(PlayerStoreDeath, readers_and_actions_before_init_stop_with_the_fixed_message) {
    // SetUp does not create the player store, and this test never calls start_player. Each
    // EXPECT_DEATH runs its statement in a child process, so the first abort does not affect the
    // second check.
    EXPECT_DEATH(static_cast<void>(read_playback_status()), "player::init runs in the root");
    EXPECT_DEATH(toggle_play(), "player::init runs in the root");
}

}  // namespace
}  // namespace tolvex::player
