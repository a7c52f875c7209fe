/*
 * Feeds player snapshots and clock times to an engine and checks what scripts, widgets and texts
 * make of them. dispatch_player_events compares the new snapshot with engine.last_player, raises
 * System events for the differences, updates sliders and n-state buttons, and keeps the snapshot
 * as the next baseline. tick_skin_engine takes a time in milliseconds and drives timers, moves and
 * animations, while text_display_value turns the stored player state into the words a text object
 * shows. The order of dispatches matters, because the events raised depend on the snapshot before.
 */
#include "wal/engine/skin_objects/player_events.h"

#include "support/wal/skin_fixture.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/text_display.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

using maki::MakiValue;

// A script that logs the System events it receives.
constexpr std::string_view SYSTEM_LOG = R"(
    class System
    var sys System listen
    var log string ""
    var a null
    var b null
    event sys onPlay play
    event sys onPause pause
    event sys onResume resume
    event sys onStop stop
    event sys onTitleChange title
    event sys onVolumeChanged volume
    event sys onEqBandChanged band
    event sys onEqChanged eq
    play: push log; push log; push "play "; add; assign; pop; ret
    pause: push log; push log; push "pause "; add; assign; pop; ret
    resume: push log; push log; push "resume "; add; assign; pop; ret
    stop: push log; push log; push "stop "; add; assign; pop; ret
    title: popto a; push log; push log; push "title:"; add; push a; add; push " "; add; assign; pop; ret
    volume: popto a; push log; push log; push "volume:"; add; push a; add; push " "; add; assign; pop; ret
    band: popto a; popto b; push log; push log; push "band:"; add; push a; add; push "="; add; push b; add
          push " "; add; assign; pop; ret
    eq: popto a; push log; push log; push "eq:"; add; push a; add; push " "; add; assign; pop; ret
)";

class PlayerEvents : public SkinFixture {
protected:
    PlayerSnapshot settled() {
        PlayerSnapshot snapshot = initial_player_snapshot();
        return snapshot;
    }
    // Returns only what the step from `before` to `after` raised. The first dispatch makes
    // `before` the baseline and may log events of its own, so the script's log is emptied between
    // the two. The log is variable 1, because sys takes 0.
    std::string events_for(const PlayerSnapshot& before, const PlayerSnapshot& after) {
        const std::uint16_t s = load(SYSTEM_LOG);
        dispatch_player_events(engine, before);
        engine.scripts[s].variables[1].value = MakiValue::from_text("");
        dispatch_player_events(engine, after);
        return std::string(variable(s, 1).text());
    }
};

struct StatusCase {
    std::string_view name;
    std::int32_t from;
    std::int32_t to;
    std::string_view events;
};

// In these cases 1 is playing, -1 paused and 0 stopped. Going to 1 is a resume from -1 but a play
// from 0, so the event depends on both ends of the change and not on the new status alone.
const StatusCase STATUS_CASES[] = {
    {"pause", 1, -1, "pause "},        {"resume", -1, 1, "resume "},        {"play_from_stop", 0, 1, "play "},
    {"stop_from_play", 1, 0, "stop "}, {"stop_from_pause", -1, 0, "stop "}, {"unchanged", 1, 1, ""},
};

class StatusTransitions : public PlayerEvents, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTransitions, raise_one_event) {
    PlayerSnapshot before = initial_player_snapshot();
    before.status = GetParam().from;
    PlayerSnapshot after = before;
    after.status = GetParam().to;
    EXPECT_EQ(events_for(before, after), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Engine, StatusTransitions, ::testing::ValuesIn(STATUS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerEvents, the_first_dispatch_compares_with_the_initial_snapshot) {
    const std::uint16_t s = load(SYSTEM_LOG);
    PlayerSnapshot snapshot = initial_player_snapshot();
    snapshot.status = 1;
    snapshot.title = "Song";
    snapshot.volume = 128;
    snapshot.eq_bands[2] = 40;
    snapshot.eq_on = false;
    dispatch_player_events(engine, snapshot);
    // Events come in a fixed order: status, title, volume, band, equalizer switch. The band number
    // counts from 0, so eq_bands[2] is logged as band 2, and the switch arrives as 0 for off.
    EXPECT_EQ(variable(s, 1).text(), "play title:Song volume:128 band:2=40 eq:0 ");
    EXPECT_EQ(engine.last_player, snapshot);
}

TEST_F(PlayerEvents, a_new_locator_with_the_same_title_is_a_title_change) {
    PlayerSnapshot before = initial_player_snapshot();
    before.title = "Same";
    before.locator = "a.mp3";
    PlayerSnapshot after = before;
    after.locator = "b.mp3";
    EXPECT_EQ(events_for(before, after), "title:Same ");
}

TEST_F(PlayerEvents, sliders_follow_the_player_and_only_non_seek_sliders_post) {
    const std::uint32_t root = layout();
    const std::uint32_t seek = object(root, WidgetKind::Slider, {{"action", "Seek"}}, "Slider");
    const std::uint32_t volume = object(root, WidgetKind::Slider, {{"action", "volume"}}, "Slider");
    // The param counts bands from 1, so "3" is eq_bands[2], which gets -7 below.
    const std::uint32_t band = object(root, WidgetKind::Slider, {{"action", "eq_band"}, {"param", "3"}}, "Slider");
    const std::uint16_t seek_log = record_events(seek, {{"onPostedPosition", 1}}, "Slider");
    const std::uint16_t volume_log = record_events(volume, {{"onPostedPosition", 1}}, "Slider");
    PlayerSnapshot snapshot = initial_player_snapshot();
    snapshot.position_ms = 30000;
    snapshot.length_ms = 60000;
    snapshot.eq_bands[2] = -7;
    // Halfway through the track, 30000 of 60000 ms, puts the seek slider at 32767 without an
    // event. The volume is as the initial snapshot has it, so the volume slider moves and posts
    // although the player's volume did not change.
    dispatch_player_events(engine, snapshot);
    EXPECT_EQ(gui_record(engine, seek)->position, 32767);
    EXPECT_EQ(log_of(seek_log), "");
    EXPECT_EQ(gui_record(engine, volume)->position, 200);
    EXPECT_EQ(log_of(volume_log), "onPostedPosition(200) ");
    EXPECT_EQ(gui_record(engine, band)->position, -7);
    // A dragged slider keeps its place; an unknown length puts the seek slider at 0.
    gui_record(engine, volume)->dragging = true;
    snapshot.volume = 10;
    snapshot.length_ms = 0;
    dispatch_player_events(engine, snapshot);
    EXPECT_EQ(gui_record(engine, volume)->position, 200);
    EXPECT_EQ(gui_record(engine, seek)->position, 0);
}

struct NStatesCase {
    std::string_view name;
    std::string_view cfgvals;  // empty: no parameter
    std::int32_t repeat;
    std::int32_t state;
};

// With cfgvals the state is the position, counted from 0, of the repeat value in the list: in
// "0;1;-1" the value -1 stands at 2 and 1 at 1. Without the list, 1 gives state 1 and -1 falls
// back to 0.
const NStatesCase NSTATES_CASES[] = {
    {"cfgvals_map_repeat_one_to_state_2", "0;1;-1", -1, 2},
    {"cfgvals_map_repeat_all_to_state_1", "0;1;-1", 1, 1},
    {"without_cfgvals_repeat_all_is_state_1", "", 1, 1},
    {"without_cfgvals_repeat_one_has_no_state", "", -1, 0},
};

class NStatesButtons : public PlayerEvents, public ::testing::WithParamInterface<NStatesCase> {};

TEST_P(NStatesButtons, show_the_repeat_mode) {
    ParamList params = {{"action", "toggle_repeat"}, {"nstates", "3"}};
    if (!GetParam().cfgvals.empty())
        params.emplace_back("cfgvals", std::string(GetParam().cfgvals));
    const std::uint32_t button = object(layout(), WidgetKind::NStatesButton, params, "ToggleButton");
    PlayerSnapshot snapshot = initial_player_snapshot();
    snapshot.repeat = GetParam().repeat;
    dispatch_player_events(engine, snapshot);
    EXPECT_EQ(gui_record(engine, button)->nstates_state, GetParam().state);
    EXPECT_EQ(gui_record(engine, button)->activated, GetParam().state != 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, NStatesButtons, ::testing::ValuesIn(NSTATES_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class EngineTick : public SkinFixture {};

TEST_F(EngineTick, a_timer_of_delay_0_fires_once_a_tick_10_ms_apart_without_catching_up) {
    const std::uint16_t s = load(R"(
        class System
        class Timer
        var sys System listen
        var t Timer listen create
        var n int 0
        event sys onQuit start
        event t onTimer fired
        start: push t; push 0; call Timer.setDelay; pop; push t; call Timer.start; pop; ret
        fired: push n; preinc; pop; ret
    )");
    (void)raise(s, "onQuit");
    // The timer fires at 1.0 and is next due at 11.0, so 5.0 and 10.9 add nothing. The tick at
    // 500.0 fires it once, though many periods have gone by, and the next period counts from
    // there: 505.0 is too early, 510.0 fires.
    const double times[] = {0.5, 1.0, 5.0, 10.9, 11.0, 500.0, 505.0, 510.0};
    const int counts[] = {0, 1, 1, 1, 2, 3, 3, 4};
    for (std::size_t k = 0; k < std::size(times); ++k) {
        tick_skin_engine(engine, times[k]);
        EXPECT_EQ(variable(s, 2).int_payload(), counts[k]) << "at " << times[k];
    }
}

TEST_F(EngineTick, a_move_of_0_ms_ends_on_the_next_tick_with_on_target_reached) {
    const std::uint32_t layer = object(layout(), WidgetKind::Layer, {{"w", "10"}, {"h", "10"}});
    const std::uint16_t recorder = record_events(layer, {{"onTargetReached", 0}});
    (void)call("GuiObject", "setTargetX", layer, {MakiValue::from_int(50)});
    (void)call("GuiObject", "setTargetA", layer, {MakiValue::from_int(10)});
    (void)call("GuiObject", "setTargetSpeed", layer, {MakiValue::from_double(0.0)});
    (void)call("GuiObject", "gotoTarget", layer);
    // gotoTarget leaves the move pending even at speed 0: the tick below places the layer, raises
    // onTargetReached and ends the move.
    EXPECT_EQ(call("GuiObject", "isGoingToTarget", layer).int_payload(), 1);
    tick_skin_engine(engine, 16.0);
    EXPECT_EQ(gui_record(engine, layer)->rect.x, 50);
    EXPECT_EQ(log_of(recorder), "onTargetReached() ");
    EXPECT_EQ(find_param_value("alpha", gui_record(engine, layer)->params), "10");
    EXPECT_EQ(call("GuiObject", "isGoingToTarget", layer).int_payload(), 0);
}

TEST_F(EngineTick, a_backward_animation_without_replay_stops_after_its_last_frame) {
    const std::uint32_t anim =
        object(layout(), WidgetKind::AnimatedLayer, {{"start", "5"}, {"end", "2"}, {"speed", "5"}, {"autoreplay", "0"}},
               "AnimatedLayer");
    const std::uint16_t recorder = record_events(anim, {{"onFrame", 1}, {"onStop", 0}}, "AnimatedLayer");
    (void)call("AnimatedLayer", "gotoFrame", anim, {MakiValue::from_int(6)});
    (void)call("AnimatedLayer", "play", anim);
    for (double now = 0.0; now <= 50.0; now += 10.0)
        tick_skin_engine(engine, now);
    // A start of 5 with an end of 2 makes the frames count down. Frame 6 from gotoFrame lies
    // outside that range and is not reported, since play begins at 5. No frame is skipped on the
    // way, and the last one is reported a second time before onStop.
    EXPECT_EQ(log_of(recorder), "onFrame(5) onFrame(4) onFrame(3) onFrame(2) onFrame(2) onStop() ");
    EXPECT_FALSE(gui_record(engine, anim)->playing);
}

class TextDisplay : public SkinFixture {
protected:
    std::string shown(ParamList params) {
        return text_display_value(engine, object(layout(), WidgetKind::Text, params));
    }
};

TEST_F(TextDisplay, shows_script_texts_player_values_and_times) {
    // With no song title yet the display shows a fallback name, and the display parameter wins
    // over a fixed text.
    EXPECT_EQ(shown({{"display", "SongTitle"}, {"text", "static"}}), "Tolvex");
    engine.last_player.title = "Intro";
    engine.last_player.artist = "X";
    engine.last_player.length_ms = 65000;
    engine.last_player.status = 1;
    engine.last_player.position_ms = 7000;
    EXPECT_EQ(shown({{"display", "songtitle"}, {"showlen", "1"}}), "X - Intro (1:05)");
    EXPECT_EQ(shown({{"display", "time"}}), "00:07");
    EXPECT_EQ(shown({{"display", "time"}, {"timerhours", "1"}}), "0:00:07");
    // This switch in the script store turns the plain time display into the time left: 200000 -
    // 7000 is 193000 ms, shown as -03:13.
    engine.script_store["time_remaining"] = "1";
    engine.last_player.length_ms = 200000;
    EXPECT_EQ(shown({{"display", "time"}}), "-03:13");
    // forceupcase="1" is enough even beside forceuppercase="0". The sharp s becomes SS, so the
    // text gains a letter.
    EXPECT_EQ(shown({{"text", "straße"}, {"forceuppercase", "0"}, {"forceupcase", "1"}}), "STRASSE");
    engine.last_player.status = 0;
    // A stopped player has no time to show: the digits turn to blanks around the colon, or with
    // timeroffstyle 2 the text is empty.
    EXPECT_EQ(shown({{"display", "timeremaining"}}), "  :  ");
    EXPECT_EQ(shown({{"display", "timeremaining"}, {"timeroffstyle", "2"}}), "");
    const std::uint32_t text = object(layout(), WidgetKind::Text, {{"display", "songartist"}}, "Text");
    gui_record(engine, text)->display_text = "";
    EXPECT_EQ(text_display_value(engine, text), "");  // a script's empty text still wins
    // An empty alternate text steps aside for display_text, whereas display_text counts as soon as
    // it is set, empty or not.
    gui_record(engine, text)->alternate_text = "";
    gui_record(engine, text)->display_text = "mine";
    EXPECT_EQ(text_display_value(engine, text), "mine");
}

}  // namespace
}  // namespace tolvex::wal::engine
