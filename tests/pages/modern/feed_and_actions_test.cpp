// The player as scripts see it (the conversions, a stopped player, a playing native item), the requests of
// skins carried out against the player and the settings, the update step doing nothing while the engine
// is in use, and the frame tick and visualiser feed on the fake clock.

#include "framework/reactive/effect.h"
#include "modern_host_fixture.h"
#include "pages/modern/engine_actions.h"
#include "pages/modern/frame_tick.h"
#include "pages/modern/object_view_signal.h"
#include "pages/modern/page_update.h"
#include "pages/modern/player_snapshot_feed.h"
#include "persist/track_eqs.h"
#include "player/store/player_readers.h"
#include "shell/navigation.h"
#include "support/toast_recorder.h"

#include <cmath>
#include <limits>

namespace tolvex::pages::testing {
namespace {

namespace fw = framework;
using modern::ModernHostState;
using wal::engine::EngineAction;
using Kind = wal::engine::EngineActionKind;

TEST(SkinLevels, convert_with_halves_away_from_zero_and_clamp_the_equalizer) {
    // Products are rounded to the nearest whole number: 0.8 x 255 = 204, while 0.5 x 127 = 63.5
    // becomes 64 and -63.5 becomes -64. NaN gives 0, and a product beyond 32 bits stops at the
    // largest value.
    const struct {
        float value;
        float scale;
        std::int32_t level;
    } levels[] = {
        {0.8f, 255.0f, 204},
        {1.0f, 255.0f, 255},
        {-1.0f, 127.0f, -127},
        {0.5f, 127.0f, 64},
        {-0.5f, 127.0f, -64},
        {std::numeric_limits<float>::quiet_NaN(), 255.0f, 0},
        {1e30f, 255.0f, std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : levels)
        EXPECT_EQ(modern::skin_level(c.value, c.scale), c.level) << c.value << " x " << c.scale;
    // 12 dB corresponds to 127, so 6 dB is 6 / 12 x 127 = 63.5, rounded to 64. Values outside -12
    // to 12 dB are held at the ends, as 15 and -40 show.
    const struct {
        float db;
        std::int32_t level;
    } bands[] = {{-12.0f, -127}, {0.0f, 0}, {6.0f, 64}, {12.0f, 127}, {15.0f, 127}, {-40.0f, -127}};
    for (const auto& c : bands)
        EXPECT_EQ(modern::skin_eq_level(c.db), c.level) << c.db;
    EXPECT_EQ(modern::skin_milliseconds(5'000), 5'000);
    // 2^40 ms does not fit a signed 32-bit number, so the result stops at 2,147,483,647 and does
    // not wrap.
    EXPECT_EQ(modern::skin_milliseconds(std::uint64_t(1) << 40), std::numeric_limits<std::int32_t>::max());
}

class ModernFeed : public ModernHostTest {};

TEST_F(ModernFeed, a_stopped_player_and_a_playing_native_item_as_scripts_see_them) {
    // The values are picked so that each conversion leaves a visible mark: volume 0.8 becomes 204,
    // balance 0.5 becomes 64, a preamp of 15 dB is held at 127, and a band of 6 dB becomes 64.
    settings::update_settings([](settings::Settings& s) {
        s.volume = 0.8f;
        s.balance = 0.5f;
        s.repeat = settings::Repeat::One;
        s.shuffle = true;
        s.eq.preamp = 15.0f;
        s.eq.bands[2] = 6.0f;
        s.eq.enabled = false;
    });
    // The snapshot reads reactive state. Untracking lets the test call it outside any effect
    // without subscribing to what it reads.
    auto snapshot = fw::reactive::untrack([] { return modern::build_player_snapshot(); });
    EXPECT_EQ(snapshot.title, "");
    EXPECT_EQ(snapshot.info, "");
    // Scripts see the status as a number: 0 here for stopped, 1 below for playing.
    EXPECT_EQ(snapshot.status, 0);
    EXPECT_EQ(snapshot.length_ms, 0);
    EXPECT_EQ(snapshot.sample_rate, 0);
    EXPECT_EQ(snapshot.volume, 204);
    EXPECT_EQ(snapshot.pan, 64);
    // Repeat One is reported as -1.
    EXPECT_EQ(snapshot.repeat, -1);
    EXPECT_TRUE(snapshot.shuffle);
    EXPECT_EQ(snapshot.eq_preamp, 127);
    EXPECT_EQ(snapshot.eq_bands[2], 64);
    EXPECT_FALSE(snapshot.eq_on);

    // With no current item the index is -1, which cannot be mistaken for the first place in the
    // queue, 0.
    EXPECT_EQ(snapshot.playlist_index, -1);

    // The file's own rate, bit rate and channels, and its place in the queue.
    m_engines->sample_rate = 48'000;
    m_engines->channels = 1;
    start_sessions();
    // Starts at index 1, so the current item is b and the reported index differs from both 0 and
    // the stopped value -1.
    player::play_tracks({player_song("a"), player_song("b")}, 1, std::nullopt);
    // Lets the player take up what the engine reports; the status is read only after this.
    poll_engine();
    snapshot = fw::reactive::untrack([] { return modern::build_player_snapshot(); });
    EXPECT_EQ(snapshot.title, "Title b");
    EXPECT_EQ(snapshot.artist, "Artist b");
    EXPECT_EQ(snapshot.locator, "/music/b.mp3");
    EXPECT_EQ(snapshot.info, "320kbps 48khz mono");
    EXPECT_EQ(snapshot.sample_rate, 48'000);
    EXPECT_EQ(snapshot.bitrate, 320);
    EXPECT_EQ(snapshot.playlist_index, 1);
    EXPECT_EQ(snapshot.playlist_length, 2);
    EXPECT_EQ(snapshot.status, 1);
    EXPECT_EQ(snapshot.length_ms, 200'000);
    // A bit rate of 0 is left out of the text, and 44,100 Hz is cut down to 44 whole kilohertz.
    EXPECT_EQ(modern::stream_info_text(0, 44'100, 2), "44khz stereo");
}

TEST_F(ModernFeed, the_feed_raises_script_events_and_the_store_follows) {
    // The script writes a word to the skin's store from each handler, so the stored text tells
    // which event was raised last.
    mount_host(modern_skin("deck.wal", std::string(THREE_CONTAINERS) + R"(<script file="s.maki"/>)",
                           {{"s.maki", system_script({{"onPlay", store_code("state", "playing") + "ret"},
                                                      {"onStop", store_code("state", "stopped") + "ret"}})}}));
    EXPECT_FALSE(stored("wal-store-deck.wal").has_value());  // mounting raised nothing
    start_sessions();
    player::play_tracks({player_song("a")}, 0, std::nullopt);
    poll_engine();
    EXPECT_EQ(stored("wal-store-deck.wal"), R"({"state":"playing"})");
    h.advance(std::chrono::milliseconds(1000));
    player::stop();
    // A frame tick comes every 20 ms, so this step is long enough for one to notice the stop and
    // raise onStop.
    h.advance(std::chrono::milliseconds(20));
    EXPECT_EQ(stored("wal-store-deck.wal"), R"({"state":"stopped"})");
}

TEST_F(ModernFeed, the_update_step_does_nothing_while_the_engine_is_in_use_and_catches_up_after) {
    tolvex::testing::ToastRecorder toasts;
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    // The object id of the first shown window's layout, used both for its view signal and for its
    // record in the engine.
    const std::uint32_t layout = shown_windows().at(0).layout;
    const auto view = modern::object_view_signal(layout);
    int writes = 0;
    (void)fw::reactive::create_effect([view, &writes] {
        view.track();
        ++writes;
    });
    ASSERT_EQ(writes, 1);
    // Puts work straight into the engine's state: one waiting action, one record with a new width,
    // and two marks, one of them for an id that has no object. Nothing reaches the page until the
    // update step runs.
    on_host([layout](ModernHostState& state) {
        state.engine.pending_actions.push_back(EngineAction::with_text(Kind::MessageBox, "later"));
        wal::engine::gui_record(state.engine, layout)->rect.w = 99;
        state.engine.changed.insert(layout);
        state.engine.changed.insert(999'999);  // no such object: forgotten
    });
    {
        // Holding this borrow puts the engine in use for the length of the block. Both the update
        // step and the tick must give up quietly, without a second borrow and without dropping the
        // waiting work.
        auto busy = modern::modern_host().borrow_mut();
        modern::modern_page_wiring();
        modern::frame_tick();
    }
    EXPECT_TRUE(toasts.seen.empty());
    // Still the old width, although the record already says 99.
    EXPECT_EQ(view.get_untracked().rect.w, 120);
    // The borrow has ended, so the same call now carries the kept work through: the width arrives,
    // the signal is written once and the message becomes a toast.
    modern::modern_page_wiring();
    EXPECT_EQ(view.get_untracked().rect.w, 99);
    EXPECT_EQ(writes, 2);
    ASSERT_EQ(toasts.seen.size(), 1u);
    EXPECT_EQ(toasts.seen[0].text, "later");
    // Both lists must be emptied by the step. The mark for the unknown id goes too, or it would be
    // looked up again on every later step.
    on_host([](ModernHostState& state) {
        EXPECT_TRUE(state.engine.changed.empty());
        EXPECT_TRUE(state.engine.pending_actions.empty());
    });
    // Nothing marked, or marked without a change: the signal is left alone.
    modern::modern_page_wiring();
    // The record still equals what the signal holds, so marking it must not write the signal.
    // Otherwise whatever follows it would run again for nothing.
    on_host([layout](ModernHostState& state) { state.engine.changed.insert(layout); });
    modern::modern_page_wiring();
    EXPECT_EQ(writes, 2);
}

class ModernActions : public ModernHostTest {};

TEST_F(ModernActions, reach_the_settings_with_their_conversions) {
    // Volume is value / 255 held to 0..1, and pan is value / 127 held to -1..1, with a small pan
    // such as 5 snapped to the centre. Band 12 lands on the last one, index 9, and 64 / 127 x 12
    // gives 6.047 dB. Shuffle is set to true twice to show that the action sets the flag and does
    // not toggle it.
    const struct {
        EngineAction action;
        std::function<void(const settings::Settings&)> check;
    } cases[] = {
        {EngineAction::with_value(Kind::SetVolume, 255), [](const auto& s) { EXPECT_FLOAT_EQ(s.volume, 1.0f); }},
        {EngineAction::with_value(Kind::SetVolume, -4), [](const auto& s) { EXPECT_FLOAT_EQ(s.volume, 0.0f); }},
        {EngineAction::with_value(Kind::SetPan, -300), [](const auto& s) { EXPECT_FLOAT_EQ(s.balance, -1.0f); }},
        {EngineAction::with_value(Kind::SetPan, 5), [](const auto& s) { EXPECT_FLOAT_EQ(s.balance, 0.0f); }},
        {EngineAction::eq_band(12, 127), [](const auto& s) { EXPECT_FLOAT_EQ(s.eq.bands[9], 12.0f); }},
        {EngineAction::eq_band(2, 64), [](const auto& s) { EXPECT_NEAR(s.eq.bands[2], 6.047f, 0.001f); }},
        {EngineAction::with_value(Kind::SetEqPreamp, -127),
         [](const auto& s) { EXPECT_FLOAT_EQ(s.eq.preamp, -12.0f); }},
        {EngineAction::with_flag(Kind::SetEqEnabled, false), [](const auto& s) { EXPECT_FALSE(s.eq.enabled); }},
        {EngineAction::with_flag(Kind::SetShuffle, true), [](const auto& s) { EXPECT_TRUE(s.shuffle); }},
        {EngineAction::with_flag(Kind::SetShuffle, true), [](const auto& s) { EXPECT_TRUE(s.shuffle); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wal::engine::engine_action_text(c.action));
        modern::run_engine_action(c.action);
        h.settle();
        // The check looks at what was saved, so a change that stayed in memory alone would fail.
        const auto saved = saved_settings();
        ASSERT_TRUE(saved);
        c.check(*saved);
    }
}

TEST_F(ModernActions, repeat_cycles_to_the_wanted_mode_saving_each_step) {
    // 0 asks for Off and 1 for All, while another number such as 7 ends at One. From All to All
    // the mode is already right and must stay as it is.
    const struct {
        settings::Repeat from;
        std::int32_t wanted;
        settings::Repeat to;
    } cases[] = {
        {settings::Repeat::One, 0, settings::Repeat::Off},
        {settings::Repeat::One, 1, settings::Repeat::All},
        {settings::Repeat::Off, 7, settings::Repeat::One},
        {settings::Repeat::All, 1, settings::Repeat::All},
    };
    for (const auto& c : cases) {
        // Each case sets its own starting mode, so the result of the one before does not matter.
        settings::update_settings([&c](settings::Settings& s) { s.repeat = c.from; });
        modern::run_engine_action(EngineAction::with_value(Kind::SetRepeat, c.wanted));
        EXPECT_EQ(saved_settings()->repeat, c.to) << int(c.from) << " -> " << c.wanted;
    }
}

TEST_F(ModernActions, with_auto_on_an_equalizer_change_is_remembered_for_the_track) {
    start_sessions();
    player::play_tracks({player_song("a")}, 0, std::nullopt);
    poll_engine();
    // Auto is turned on before the equalizer action, since it is what makes the change go to the
    // current track as well.
    settings::update_settings([](settings::Settings& s) { s.eq.is_auto = true; });
    modern::run_engine_action(EngineAction::eq_band(0, 127));
    const auto eqs = persist::load_track_eqs();
    // The curves are kept by track id. Both the loaded table and the entry must exist before the
    // entry is read below.
    ASSERT_TRUE(eqs && eqs->contains("a"));
    EXPECT_FLOAT_EQ(eqs->at("a").bands[0], 12.0f);
}

TEST_F(ModernActions, reach_the_player_the_shell_and_the_toasts) {
    tolvex::testing::ToastRecorder toasts;
    // Play with an empty queue opens the file picker: here there is none, and the import's error shows.
    modern::run_engine_action(EngineAction::plain(Kind::Play));
    h.settle();
    ASSERT_EQ(toasts.seen.size(), 1u);
    EXPECT_EQ(toasts.seen[0].kind, kit::ToastKind::Error);

    start_sessions();
    player::play_tracks({player_song("a"), player_song("b")}, 0, std::nullopt);
    poll_engine();
    modern::run_engine_action(EngineAction::plain(Kind::Pause));
    poll_engine();
    EXPECT_EQ(fw::reactive::untrack([] { return player::read_playback_status(); }), player::PlaybackStatus::Paused);
    // With a paused item, Play resumes it; it does not open the picker as it did with the empty
    // queue.
    modern::run_engine_action(EngineAction::plain(Kind::Play));
    poll_engine();
    EXPECT_EQ(fw::reactive::untrack([] { return player::read_playback_status(); }), player::PlaybackStatus::Playing);
    // The negative position is not followed by a check of its own. The Next after it must still
    // move the queue from index 0 to 1.
    modern::run_engine_action(EngineAction::with_value(Kind::Seek, -50));
    modern::run_engine_action(EngineAction::plain(Kind::Next));
    poll_engine();
    EXPECT_EQ(fw::reactive::untrack([] { return player::read_current_queue_index(); }), 1u);
    modern::run_engine_action(EngineAction::plain(Kind::Stop));
    // Read without polling the engine: Stop changes the status at once.
    EXPECT_EQ(fw::reactive::untrack([] { return player::read_playback_status(); }), player::PlaybackStatus::Stopped);

    modern::run_engine_action(EngineAction::plain(Kind::ShowLibrary));
    EXPECT_EQ(fw::reactive::untrack([] { return shell::read_route(); }).kind(), shell::RouteKind::Library);
    // An empty message is still shown, as an Info toast with empty text.
    modern::run_engine_action(EngineAction::with_text(Kind::MessageBox, ""));
    modern::run_engine_action(EngineAction::with_text(Kind::OpenUrl, "https://example.com/"));
    modern::run_engine_action(EngineAction::plain(Kind::Minimize));
    h.settle();
    // One error from the picker and one message make two, so opening the address and minimising
    // must not add a toast.
    ASSERT_EQ(toasts.seen.size(), 2u);
    EXPECT_EQ(toasts.seen[1], (tolvex::testing::SeenToast{kit::ToastKind::Info, ""}));
}

class ModernTimers : public ModernHostTest {};

TEST_F(ModernTimers, the_tick_runs_the_engine_on_the_tick_clock_every_20_ms) {
    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    // Ticks fall at 20 and 40 ms, so at 45 ms the engine's time is that of the last tick, 5 ms
    // behind the clock.
    h.advance(std::chrono::milliseconds(45));
    on_host(
        [](ModernHostState& state) { EXPECT_DOUBLE_EQ(state.engine.now_ms, fw::tasks::clock().framework_ms() - 5.0); });
}

TEST_F(ModernTimers, the_visualiser_moves_only_while_playing_and_makes_up_a_picture_for_web_items) {
    // The picture depends on the frame number alone, so it can be worked out by hand. The first
    // level cannot fall below 0.55 - 0.3 - 0.15 = 0.1, and the loop checks that no level is
    // negative, up to a frame number close to the 32-bit limit.
    const auto first = modern::synthetic_vis(1);
    EXPECT_FLOAT_EQ(first.spectrum[0], 0.55f + 0.3f * std::sin(0.21f) + 0.15f * std::sin(0.567f));
    EXPECT_FLOAT_EQ(first.waveform[0], 0.6f * std::sin(0.63f));
    for (std::uint32_t m : {1u, 50u, 1000u, 4'000'000'000u})
        for (const float level : modern::synthetic_vis(m).spectrum)
            EXPECT_GE(level, 0.0f);

    mount_host(modern_skin("deck.wal", THREE_CONTAINERS));
    const auto vis = modern::modern_vis();
    ASSERT_TRUE(vis);
    // Long enough for several ticks, so the zeros show that a stopped player leaves the picture
    // alone.
    h.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(vis->get_untracked(), modern::VisData{});  // stopped: zeros

    start_sessions();
    player::play_tracks({player_song("w", "youtube")}, 0, std::nullopt);
    h.settle();
    // The test passes its own counter and signal, so the ticks of the mounted host do not disturb
    // the numbers checked here.
    std::uint32_t frames = 0;
    fw::reactive::Signal<modern::VisData> web = fw::reactive::create_signal(modern::VisData{});
    // A web item never reaches playing through the native engine; the feed is driven by the status.
    player::use_player().status.set(player::PlaybackStatus::Playing);
    // The counter is raised before the picture is made: the first frame goes from 0 to 1 and shows
    // synthetic_vis(1).
    modern::feed_visualiser(frames, web);
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(web.get_untracked(), modern::synthetic_vis(1));
    player::use_player().status.set(player::PlaybackStatus::Paused);
    // When paused, neither the counter nor the picture changes, so the last one stays on screen.
    modern::feed_visualiser(frames, web);
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(web.get_untracked(), modern::synthetic_vis(1));
    unmount_host();
    // The signal exists only while a host is mounted, so callers have to check for none.
    EXPECT_FALSE(modern::modern_vis());
}

}  // namespace
}  // namespace tolvex::pages::testing
