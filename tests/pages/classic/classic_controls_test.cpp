// The classic main window's controls against the player and the settings: the play and pause rules of
// the full and the shaded form, shuffle, repeat, the window toggles and the about spot, the lights, the
// visualiser's press, its timer's stop after a pause, the options menu and the mini thumb.

#include "framework/desktop/drag_area.h"
#include "framework/ui/controls/tooltip.h"
#include "pages/classic/classic_fixture.h"
#include "pages/classic/classic_menus.h"
#include "pages/classic/classic_player_root.h"
#include "pages/classic/main_window_body.h"
#include "pages/classic/main_window_shade.h"
#include "player/store/player_readers.h"
#include "support/toast_recorder.h"

#include <cmath>
#include <limits>

namespace tolvex::pages::testing {
namespace {

using player::PlaybackStatus;
using skins::Sheet;

// Presses the classic main window at skin points and test ids, then compares three things: the
// player store, the settings (live and saved) and the sheet pixel painted at a point. In the
// playback tests a press reaches the recording engine first, and poll_engine() brings the engine's
// state back into the store, so status is read after a poll. Settings presses show at once, while
// a change made elsewhere needs settle() before the window follows it. The mini thumb, the
// visualiser tick and the options menu are called directly, with no window mounted.
class ClassicControlsTest : public ClassicWindowTest {
protected:
    // A song playing through the recording engine, the classic window mounted at scale 1.
    void play_and_mount() {
        set_scale(1);
        load_skin();
        // The sessions come before play_tracks so that there is an engine to play through. The
        // poll then puts the playing state into the store before the window is built.
        start_sessions();
        player::play_tracks({player_song("a"), player_song("b")}, 0, std::nullopt);
        poll_engine();
        mount_window();
    }

    // Takes whole skin pixels and presses the middle of one, so a press never falls on the edge
    // between two. No scale is applied, so it suits a window at scale 1 only.
    void press_skin(float x, float y) { h.press(QPointF(x + 0.5, y + 0.5)); }

    // Both matchers must hold for the same element; the right label on some other element does not
    // count.
    bool labelled(const char* test_id, const char* label) {
        namespace ft = framework::testing;
        return h.find_first(ft::by_test_id(test_id) && ft::by_label(label)).has_value();
    }

    // Returns a copy, empty while there is no engine. Call back() on it only once something has
    // played, and take a new copy after each press.
    std::vector<std::string> commands() {
        return m_engines->last ? m_engines->last->commands : std::vector<std::string>{};
    }
};

TEST_F(ClassicControlsTest, PlayRestartsWhatPlaysAndPauseResumesWhatIsPaused) {
    play_and_mount();
    ASSERT_EQ(player::read_playback_status(), PlaybackStatus::Playing);
    // Moves the song away from the start, so that going back to 0 is a real change.
    m_engines->last->state_now.position_ms = 50'000;
    poll_engine();

    press_skin(45, 95);  // play while playing: back to 0, still playing
    poll_engine();
    // As the last command, the seek also shows that no pause or second play was sent after it.
    EXPECT_EQ(commands().back(), "seek 0");
    EXPECT_EQ(player::read_playback_status(), PlaybackStatus::Playing);

    press_skin(70, 95);  // pause while playing: pauses
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), PlaybackStatus::Paused);
    // Expected pixels are written as sprite origin plus offset: 9 + 4 is four pixels into the
    // sprite at sheet x 9. The probe at x 30 reads the status picture (0 playing, 9 paused, 18
    // stopped), the one at x 25 the narrow light beside it (36 paused, 39 playing).
    EXPECT_EQ(at(1, 30, 32), (SheetPixel{Sheet::PlayPause, 9 + 4, 4}));
    EXPECT_EQ(at(1, 25, 32), (SheetPixel{Sheet::PlayPause, 36 + 1, 4}));

    press_skin(70, 95);  // pause while paused: resumes
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), PlaybackStatus::Playing);
    EXPECT_EQ(at(1, 30, 32), (SheetPixel{Sheet::PlayPause, 0 + 4, 4}));
    EXPECT_EQ(at(1, 25, 32), (SheetPixel{Sheet::PlayPause, 39 + 1, 4}));
    // The recording engine reports two channels: stereo lit, mono off.
    EXPECT_EQ(at(1, 250, 45), (SheetPixel{Sheet::MonoStereo, 11, 4}));
    // The lit pictures lie in the sheet's top row and the unlit ones 12 pixels lower, hence 12 + 4
    // here and a plain 4 for stereo.
    EXPECT_EQ(at(1, 220, 45), (SheetPixel{Sheet::MonoStereo, 29 + 8, 12 + 4}));

    press_skin(120, 95);  // next: the second song
    poll_engine();
    EXPECT_EQ(player::read_current_queue_index(), std::optional<std::uint64_t>(1));
    press_skin(90, 95);  // stop
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), PlaybackStatus::Stopped);
    EXPECT_EQ(at(1, 30, 32), (SheetPixel{Sheet::PlayPause, 18 + 4, 4}));
}

// Reads the element's state flag, not its picture. The tests check the painted pixel separately,
// since either could be wrong alone.
bool selected(const framework::ui::Element& element) {
    return framework::ui::has_state(element.states(), framework::ui::State::Selected);
}

TEST_F(ClassicControlsTest, ShuffleAndRepeatFollowTheSettingsFromAnywhereAndWriteThem) {
    set_scale(2);
    load_skin();
    mount_window();
    const auto shuffle = find("classic-shuffle");
    const auto repeat = find("classic-repeat");
    // Twice the skin's own rectangle: 164, 89, 47 by 15.
    EXPECT_EQ(h.rect(shuffle), QRectF(328, 178, 94, 30));
    ASSERT_FALSE(settings_now().shuffle);
    h.press(h.rect(shuffle).center());
    EXPECT_TRUE(settings_now().shuffle);
    // The saved copy is checked apart from the live one, so a press that changed only memory would
    // fail here.
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_TRUE(saved_settings()->shuffle);
    EXPECT_TRUE(selected(shuffle));
    // at() takes skin coordinates whatever the scale: 187 - 23 = 164 and 96 - 7 = 89, the button's
    // corner. Sheet row 30 is shuffle on, row 0 off.
    EXPECT_EQ(at(2, 187, 96), (SheetPixel{Sheet::ShuffleRepeat, 28 + 23, 30 + 7}));
    settings::toggle_shuffle_setting();  // from elsewhere in the program
    h.settle();
    EXPECT_FALSE(selected(shuffle));
    EXPECT_EQ(at(2, 187, 96), (SheetPixel{Sheet::ShuffleRepeat, 28 + 23, 0 + 7}));

    // Held down: the pressed picture of the state it is in.
    h.pointer_down(h.rect(repeat).center());
    h.settle();
    // Repeat has four rows: 0 off, 15 off and held, 30 on, 45 on and held. Row 15 here shows that
    // the setting is still off while the button is down; it changes on release.
    EXPECT_EQ(at(2, 224, 96), (SheetPixel{Sheet::ShuffleRepeat, 0 + 14, 15 + 7}));
    h.pointer_up(h.rect(repeat).center());
    EXPECT_EQ(settings_now().repeat, settings::Repeat::All);
    EXPECT_TRUE(selected(repeat));
    h.pointer_down(h.rect(repeat).center());
    h.settle();
    EXPECT_EQ(at(2, 224, 96), (SheetPixel{Sheet::ShuffleRepeat, 0 + 14, 45 + 7}));
    h.pointer_up(h.rect(repeat).center());
    EXPECT_EQ(settings_now().repeat, settings::Repeat::Off);
    // A repeat of one track set elsewhere shows as on; the next presses go off, then all.
    settings::update_settings([](settings::Settings& s) { s.repeat = settings::Repeat::One; });
    h.settle();
    // Repeat One has no picture of its own and shares row 30 with All.
    EXPECT_EQ(at(2, 224, 96), (SheetPixel{Sheet::ShuffleRepeat, 0 + 14, 30 + 7}));
    // The button moves between Off and All only. From One it goes to Off first, so One is not
    // reached by pressing.
    h.press(h.rect(repeat).center());
    EXPECT_EQ(settings_now().repeat, settings::Repeat::Off);
    h.press(h.rect(repeat).center());
    EXPECT_EQ(settings_now().repeat, settings::Repeat::All);
}

TEST_F(ClassicControlsTest, TheEqualizerAndPlaylistTogglesShowTheirStateAndTheAboutSpotSaysWhatThisIs) {
    tolvex::testing::ToastRecorder toasts;
    set_scale(1);
    load_skin();
    mount_window();
    const auto eq = find("classic-eq-toggle");
    // Relies on the equalizer being shown in the settings the fixture starts with; the press below
    // then hides it.
    EXPECT_TRUE(selected(eq));
    EXPECT_TRUE(labelled("classic-eq-toggle", "Equalizer"));
    EXPECT_TRUE(labelled("classic-pl-toggle", "Playlist"));
    h.press(h.rect(eq).center());
    EXPECT_FALSE(settings_now().winamp.show_eq);
    EXPECT_FALSE(selected(eq));
    EXPECT_EQ(at(1, 230, 64), (SheetPixel{Sheet::ShuffleRepeat, 0 + 11, 61 + 6}));

    const auto about = find("classic-about");
    EXPECT_TRUE(labelled("classic-about", "Tolvex"));
    // The spot must be exempt from window dragging, or a press on it could start a move instead of
    // reaching the button.
    EXPECT_EQ(framework::desktop::drag_mode_at(h.window().root().id(), h.rect(about).center()),
              framework::desktop::DragMode::NoDrag);
    h.press(h.rect(about).center());
    // Stops the test before seen[0] would be read from an empty list.
    ASSERT_EQ(toasts.seen.size(), 1u);
    EXPECT_EQ(toasts.seen[0], (tolvex::testing::SeenToast{kit::ToastKind::Info,
                                                          "A music player for local files and any provider "
                                                          "through plugins, with classic Winamp skins."}));
}

TEST_F(ClassicControlsTest, TheClutterButtonsAndTheWindowTogglesGiveTheirHoverTexts) {
    load_skin();
    mount_window();
    const std::pair<const char*, const char*> hover_texts[] = {
        {"classic-clutter-o", "Skins"},         {"classic-clutter-a", "Always on top"},
        {"classic-clutter-i", "File info"},     {"classic-clutter-d", "Double size"},
        {"classic-clutter-v", "Visualization"}, {"classic-eq-toggle", "Equalizer"},
        {"classic-pl-toggle", "Playlist"},      {"classic-shuffle", "Shuffle"},
        {"classic-repeat", "Repeat"},
    };
    // Reads the text registered for each element instead of hovering, so no tooltip delay is
    // involved. The id after << names the row that failed.
    for (const auto& [id, text] : hover_texts)
        EXPECT_EQ(framework::ui::tooltip_of(find(id).id()), std::optional<std::string>(text)) << id;
}

TEST_F(ClassicControlsTest, TheShadedPlayAndPauseAreasAlwaysPlayAndPause) {
    play_and_mount();
    settings::update_settings([](settings::Settings& s) { s.winamp.main_shaded = true; });
    h.settle();
    m_engines->last->state_now.position_ms = 50'000;
    poll_engine();
    // Only commands sent after this point are examined, because those from starting the song do
    // not matter. Commands other than a seek to 0 are allowed.
    const auto before = commands().size();
    h.press(find("classic-shaded-play"));  // playing: no seek to 0
    poll_engine();
    for (std::size_t i = before; i < commands().size(); ++i)
        EXPECT_NE(commands()[i], "seek 0");
    // Unlike the full form's pause button, a second press here does not resume; only the play area
    // does.
    h.press(find("classic-shaded-pause"));
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), PlaybackStatus::Paused);
    h.press(find("classic-shaded-pause"));  // paused: stays paused
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), PlaybackStatus::Paused);
    h.press(find("classic-shaded-play"));
    poll_engine();
    EXPECT_EQ(player::read_playback_status(), PlaybackStatus::Playing);
}

TEST_F(ClassicControlsTest, TheMiniThumbChangesAtAThirdAndTwoThirds) {
    // Both edges belong to the middle sprite: of 100, 32 is left, 33 and 66 are middle, 67 is
    // right. An unknown or zero duration gives the left sprite, so 5 of 0 must not divide, and a
    // position past the end stays right.
    const struct {
        std::uint64_t position;
        std::optional<std::uint64_t> duration;
        const char* sprite;
    } table[] = {
        {0, std::nullopt, "shade_thumb_l"}, {5, 0, "shade_thumb_l"},  {32, 100, "shade_thumb_l"},
        {33, 100, "shade_thumb"},           {66, 100, "shade_thumb"}, {67, 100, "shade_thumb_r"},
        {500, 100, "shade_thumb_r"},
    };
    // The names are C strings, so EXPECT_STREQ compares their characters and not their addresses.
    for (const auto& row : table)
        EXPECT_STREQ(classic::shade_thumb_sprite_name(row.position, row.duration), row.sprite) << row.position;
}

TEST_F(ClassicControlsTest, APlainPressOnTheVisualiserCyclesTheModeAndCtrlOrMetaLeavesIt) {
    set_scale(1);
    load_skin();
    mount_window();
    const auto start = settings_now().winamp.vis;
    // Shift does not count as a held modifier here: the mode moves on just as with a plain press.
    h.press(find("classic-vis"), {.click_count = 1, .modifiers = {.shift = true}});
    EXPECT_EQ(settings_now().winamp.vis, settings::VisMode::Oscilloscope);
    ASSERT_TRUE(saved_settings().has_value());
    EXPECT_EQ(saved_settings()->winamp.vis, settings::VisMode::Oscilloscope);
    // With the Shift press these make three steps, which lead back to the starting mode, so the
    // cycle has three modes.
    h.press(find("classic-vis"));
    h.press(find("classic-vis"));
    EXPECT_EQ(settings_now().winamp.vis, start);
    for (const framework::ui::Modifiers held :
         {framework::ui::Modifiers{.ctrl = true}, framework::ui::Modifiers{.meta = true}}) {
        const auto items = classic::vis_mode_menu_items();
        ASSERT_EQ(items.size(), 3u);
        h.press(find("classic-vis"), {.click_count = 1, .modifiers = held});
        EXPECT_EQ(settings_now().winamp.vis, start);
    }
}

TEST_F(ClassicControlsTest, AfterAPauseThePeaksFallForAboutOnePointSevenSecondsThenNoFrameRuns) {
    set_scale(1);
    load_skin();
    // The status is set straight in the store; no engine is needed for the tick to see a pause.
    player::use_player().status.set(PlaybackStatus::Paused);
    auto state = skins::make_classic_vis_state(coded_classic_skin(), [] { return false; });
    // Every band's peak starts at full height, which gives the longest possible fall.
    state->peaks->assign(skins::VIS_BANDS, 1.0f);
    int frames = 0;
    // 120 ticks are more than twice what the fall needs, so a timer that went on drawing would be
    // caught by the upper bound below.
    for (int tick = 0; tick < 120; ++tick) {
        // A tick that draws nothing leaves the count as it was, so drawn frames are counted and
        // not ticks.
        const auto before = *state->frame_count;
        classic::classic_vis_tick(*state);
        if (*state->frame_count != before)
            ++frames;
    }
    // 1 / 0.02 frames of falling: 50 frames, 1.65 s at 33 ms.
    EXPECT_GE(frames, 49);
    // The few frames of slack allow for float rounding: 0.02 has no exact binary value, so fifty
    // steps may end just above or below 0.
    EXPECT_LE(frames, 52);
    for (const float peak : *state->peaks)
        EXPECT_LE(peak, 0.0f);
}

TEST_F(ClassicControlsTest, TheOptionsMenuHasNineItemsWithTheSettingsChecks) {
    set_scale(2);
    settings::update_settings([](settings::Settings& s) {
        s.winamp.time_remaining = true;
        s.winamp.always_on_top = false;
        s.winamp.show_eq = false;
        s.winamp.show_playlist = true;
    });
    const auto items = classic::options_menu_items();
    // nullopt means an item with no check mark at all, which differs from false, an item that can
    // be checked but is not.
    const struct {
        const char* label;
        std::optional<bool> checked;
    } expected[] = {
        {"Tolvex window", std::nullopt},
        {"Skins…", std::nullopt},
        {"Preferences…", std::nullopt},
        {"Time remaining", true},
        {"Double size", true},
        {"Always on top", false},
        {"Equalizer", false},
        {"Playlist editor", true},
        {"Modern", std::nullopt},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].label, expected[i].label);
        EXPECT_EQ(items[i].checked, expected[i].checked) << expected[i].label;
    }
    // The list is built again for each scale because a check is a value fixed when the items are
    // made. Double size counts as on from 2.0 upwards: 1.5 is off, 2.5 is on.
    for (const float scale : {1.0f, 1.5f, 2.5f}) {
        set_scale(scale);
        EXPECT_EQ(*classic::options_menu_items()[4].checked, scale >= 2.0f) << scale;
    }
    // The actions come from the list built earlier but work on the settings as they are now: both
    // were false and become true.
    items[6].action();
    EXPECT_TRUE(settings_now().winamp.show_eq);
    items[5].action();
    EXPECT_TRUE(settings_now().winamp.always_on_top);

    items[2].action();  // Preferences: the settings page in the main window
    EXPECT_EQ(shell::read_route().kind(), shell::RouteKind::Settings);
    items[1].action();
    EXPECT_EQ(shell::read_route().kind(), shell::RouteKind::Skins);
}

}  // namespace
}  // namespace tolvex::pages::testing
