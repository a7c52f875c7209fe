// The player bar's controls with a playing item, through the real actions and session down to a recording
// engine: play/pause pauses and resumes the engine and turns its icon and label; next and previous move
// through the queue and open the item on the engine; a drag on the seek slider seeks once, at the release;
// the volume slider and the mute button write the volume, which is saved; repeat and shuffle cycle, show
// their state and are saved at every press; a change made elsewhere shows at once.

#include "kit/slider/slider.h"
#include "pages/player_bar/player_bar.h"
#include "pages/player_bar/seek_slider.h"
#include "pages/player_bar/seek_values.h"
#include "pages/player_bar/toggle_buttons.h"
#include "pages/player_bar/transport_buttons.h"
#include "pages/player_bar/volume_control.h"
#include "player/store/player_readers.h"
#include "player_bar_fixture.h"
#include "settings/settings_writers.h"

#include <gtest/gtest.h>

namespace tolvex::pages {
namespace {

namespace fw = framework;
using testing::player_song;

class PlayerBarControls : public testing::PlayerBarTest {
protected:
    // The bar over three local songs, the first playing.
    void play_in_bar() {
        play_songs({player_song("a"), player_song("b"), player_song("c")});
        mount([] { return player_bar(); });
        ASSERT_EQ(player::read_playback_status(), player::PlaybackStatus::Playing);
    }
    std::vector<std::string>& engine_commands() { return m_engines->last->commands; }
    std::optional<std::uint64_t> current() { return player::use_player().current.get_untracked(); }
    // The slider root inside a host, and a point `fraction` of the way along its track.
    QPointF along(const std::string& host_id, float fraction) {
        const QRectF track = h.rect(h.find(fw::testing::by_test_id(host_id)));
        return {track.left() + fraction * track.width(), track.center().y()};
    }
};

TEST_F(PlayerBarControls, play_pause_pauses_and_resumes_the_engine_and_turns_icon_and_label) {
    play_in_bar();
    const auto button = find(PLAY_PAUSE_BUTTON_ID);
    EXPECT_EQ(label_of(button), "Pause");
    EXPECT_TRUE(holds_class(button, "Pause"));

    h.press(button);
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Paused);
    EXPECT_EQ(engine_commands(), std::vector<std::string>{"pause"});
    EXPECT_EQ(label_of(button), "Play");
    EXPECT_TRUE(holds_class(button, "Play"));

    h.press(button);
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Playing);
    EXPECT_EQ(engine_commands(), (std::vector<std::string>{"pause", "play"}));
    EXPECT_EQ(label_of(button), "Pause");
}

TEST_F(PlayerBarControls, a_status_change_pops_the_icon_inside_a_disc_that_keeps_its_size) {
    play_in_bar();
    const auto icon = find(PLAY_PAUSE_ICON_ID);
    auto icon_scale = [&] { return fw::ui::compose(node(icon.id()).animated->bindings).scale_x; };
    h.advance(std::chrono::milliseconds(1000));
    EXPECT_NEAR(icon_scale(), 1.0f, 1e-3f);
    const QRectF disc = h.rect(find(PLAY_PAUSE_BUTTON_ID));
    // Playing to loading keeps the pause icon, and pops it all the same.
    player::use_player().status.set(player::PlaybackStatus::Loading);
    h.settle();
    EXPECT_NEAR(icon_scale(), PLAY_PAUSE_POP_FROM, 0.05f);
    EXPECT_TRUE(holds_class(find(PLAY_PAUSE_BUTTON_ID), "Pause"));
    EXPECT_EQ(label_of(find(PLAY_PAUSE_BUTTON_ID)), "Pause");
    h.advance(std::chrono::milliseconds(1000));
    EXPECT_NEAR(icon_scale(), 1.0f, 1e-3f);
    EXPECT_EQ(h.rect(find(PLAY_PAUSE_BUTTON_ID)), disc);
    EXPECT_NEAR(h.rect(icon).width(), play_pause_icon_size(BAR_PLAY_PAUSE_PX), 0.01);
}

TEST_F(PlayerBarControls, with_reduced_motion_the_icon_does_not_pop) {
    h.set_reduced_motion(true);
    play_in_bar();
    const auto icon = find(PLAY_PAUSE_ICON_ID);
    player::use_player().status.set(player::PlaybackStatus::Paused);
    h.settle();
    const auto& animated = node(icon.id()).animated;
    EXPECT_EQ(animated ? fw::ui::compose(animated->bindings).scale_x : 1.0f, 1.0f);
}

TEST_F(PlayerBarControls, next_and_previous_move_through_the_queue_and_open_each_item) {
    play_in_bar();
    h.press(find(NEXT_BUTTON_ID));
    poll_engine();
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(text_of(find(BAR_TITLE_ID)), "Title b");
    h.press(find(NEXT_BUTTON_ID));
    poll_engine();
    EXPECT_EQ(current(), 2u);
    // Early in an item, previous goes to the item before.
    h.press(find(PREVIOUS_BUTTON_ID));
    poll_engine();
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(m_engines->opened,
              (std::vector<std::string>{"/music/a.mp3", "/music/b.mp3", "/music/c.mp3", "/music/b.mp3"}));
    EXPECT_EQ(player::read_playback_status(), player::PlaybackStatus::Playing);
}

TEST_F(PlayerBarControls, next_from_the_bar_never_replays_the_item_under_repeat_one) {
    settings::update_settings([](settings::Settings& s) { s.repeat = settings::Repeat::One; });
    play_in_bar();
    h.press(find(NEXT_BUTTON_ID));
    poll_engine();
    EXPECT_EQ(current(), 1u);
}

TEST_F(PlayerBarControls, dragging_the_seek_slider_seeks_once_at_the_release) {
    play_in_bar();
    h.pointer_down(along(SEEK_SLIDER_ID, 0.5f));
    for (float f : {0.45f, 0.35f, 0.3f, 0.25f}) {
        h.pointer_move(along(SEEK_SLIDER_ID, f));
        poll_engine();
    }
    // Nothing is sought while the pointer moves.
    EXPECT_TRUE(engine_commands().empty());
    h.pointer_up(along(SEEK_SLIDER_ID, 0.25f));
    poll_engine();
    ASSERT_EQ(engine_commands().size(), 1u);
    const std::uint64_t sought = std::stoull(engine_commands()[0].substr(5));
    EXPECT_NEAR(static_cast<double>(sought), 50'000.0, 1'000.0);  // a quarter of 200 s, within a pixel
    EXPECT_EQ(player::read_position_ms(), sought);
    EXPECT_EQ(text_of(find(ELAPSED_TEXT_ID)), "0:" + std::to_string(sought / 1000));
}

TEST_F(PlayerBarControls, a_drag_past_the_right_end_seeks_to_the_duration) {
    play_in_bar();
    h.drag(along(SEEK_SLIDER_ID, 0.5f), along(SEEK_SLIDER_ID, 1.6f));
    poll_engine();
    ASSERT_FALSE(engine_commands().empty());
    EXPECT_EQ(engine_commands().back(), "seek 200000");
}

TEST_F(PlayerBarControls, a_press_on_the_seek_slider_of_an_item_without_duration_seeks_nowhere) {
    m_engines->duration_ms = 0;
    play_songs({[] {
        Track t = player_song("a");
        t.duration_ms.reset();
        return t;
    }()});
    mount([] { return player_bar(); });
    h.press(along(SEEK_SLIDER_ID, 0.5f));
    poll_engine();
    EXPECT_TRUE(engine_commands().empty());
    EXPECT_EQ(text_of(find(DURATION_TEXT_ID)), UNKNOWN_TIME_TEXT);
}

TEST_F(PlayerBarControls, the_volume_slider_writes_and_saves_the_volume_and_mute_restores_it) {
    play_in_bar();
    h.press(along(VOLUME_SLIDER_ID, 0.5f));
    const float chosen = player::read_volume_untracked();
    EXPECT_NEAR(chosen, 0.5f, 0.02f);
    ASSERT_TRUE(saved_settings());
    EXPECT_FLOAT_EQ(saved_settings()->volume, chosen);

    const auto mute = find(MUTE_BUTTON_ID);
    EXPECT_TRUE(holds_class(mute, "Volume"));
    h.press(mute);
    EXPECT_EQ(player::read_volume_untracked(), 0.0f);
    EXPECT_EQ(saved_settings()->volume, 0.0f);
    EXPECT_TRUE(holds_class(mute, "VolumeMute"));
    h.press(mute);
    EXPECT_FLOAT_EQ(player::read_volume_untracked(), chosen);
    EXPECT_FLOAT_EQ(saved_settings()->volume, chosen);
}

struct MuteCase {
    const char* name;
    float volume;          // before the first press
    float remembered;      // what the control remembers before the first press (0.8 when new)
    float after_press;     // the volume the press sets
    float remembered_now;  // what the control remembers after it
};

class MuteRule : public ::testing::TestWithParam<MuteCase> {};

TEST_P(MuteRule, a_press_mutes_remembering_or_restores_at_least_a_tenth) {
    float remembered = GetParam().remembered;
    EXPECT_FLOAT_EQ(volume_after_mute_press(GetParam().volume, remembered), GetParam().after_press);
    EXPECT_FLOAT_EQ(remembered, GetParam().remembered_now);
}

const MuteCase MUTE_CASES[] = {
    {"muting_half_remembers_half", 0.5f, 0.8f, 0.0f, 0.5f},
    {"unmuting_restores_the_remembered_half", 0.0f, 0.5f, 0.5f, 0.5f},
    {"a_start_at_zero_unmutes_to_the_first_remembered_value", 0.0f, FIRST_REMEMBERED_VOLUME, 0.8f, 0.8f},
    {"a_remembered_whisper_comes_back_as_a_tenth", 0.0f, 0.05f, 0.1f, 0.05f},
};
INSTANTIATE_TEST_SUITE_P(PlayerBar, MuteRule, ::testing::ValuesIn(MUTE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerBarControls, repeat_cycles_off_all_one_off_and_each_press_is_saved) {
    play_in_bar();
    const auto button = find(REPEAT_BUTTON_ID);
    struct Step {
        settings::Repeat mode;
        const char* icon;
        bool on;
    };
    const Step steps[] = {{settings::Repeat::All, "Repeat", true},
                          {settings::Repeat::One, "RepeatOne", true},
                          {settings::Repeat::Off, "Repeat", false}};
    EXPECT_FALSE(node(button.id()).accessibility.selected);
    for (const Step& step : steps) {
        h.press(button);
        h.advance(std::chrono::milliseconds(300));  // the dot's transition
        EXPECT_EQ(settings::read_repeat_setting(), step.mode);
        ASSERT_TRUE(saved_settings());
        EXPECT_EQ(saved_settings()->repeat, step.mode);
        EXPECT_TRUE(holds_class(button, step.icon)) << step.icon;
        EXPECT_EQ(node(button.id()).accessibility.selected, step.on);
        const auto dot = h.find_all(fw::testing::by_class(ACTIVE_DOT_CLASS));
        ASSERT_FALSE(dot.empty());
        bool seen = false;
        for (const auto& d : dot)
            if (node(d.id()).parent == button.id()) {
                seen = true;
                EXPECT_EQ(h.style_of(d).opacity, step.on ? 1.0f : 0.0f);
            }
        EXPECT_TRUE(seen);
    }
}

TEST_F(PlayerBarControls, shuffle_toggles_is_saved_and_follows_a_change_made_elsewhere) {
    play_in_bar();
    const auto button = find(SHUFFLE_BUTTON_ID);
    h.press(button);
    EXPECT_TRUE(settings::read_shuffle_setting());
    ASSERT_TRUE(saved_settings());
    EXPECT_TRUE(saved_settings()->shuffle);
    EXPECT_TRUE(node(button.id()).accessibility.selected);
    // A skin's action or the now-playing page write the same setting: the bar follows without a press.
    settings::toggle_shuffle_setting();
    h.settle();
    EXPECT_FALSE(node(button.id()).accessibility.selected);
    EXPECT_FALSE(saved_settings()->shuffle);
    settings::cycle_repeat_setting();
    h.settle();
    EXPECT_TRUE(node(find(REPEAT_BUTTON_ID).id()).accessibility.selected);
}

TEST_F(PlayerBarControls, the_classic_switch_flips_the_player_face) {
    play_in_bar();
    h.press(find(CLASSIC_SWITCH_ID));
    EXPECT_EQ(settings::read_settings().player_mode, settings::PlayerMode::Winamp);
    EXPECT_EQ(saved_settings()->player_mode, settings::PlayerMode::Winamp);
    EXPECT_TRUE(node(find(CLASSIC_SWITCH_ID).id()).accessibility.selected);
    h.press(find(CLASSIC_SWITCH_ID));
    EXPECT_EQ(settings::read_settings().player_mode, settings::PlayerMode::Modern);
}

}  // namespace
}  // namespace tolvex::pages
