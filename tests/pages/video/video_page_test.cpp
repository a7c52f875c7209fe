// The visualiser page: its chip and idle view follow what plays, it steps aside while the player shows
// a video, the picker lists and saves the effects, the subtitle names the song, and the stage's gutters
// switch at 640 px.

#include "pages/video/video_page.h"

#include "framework/desktop/fake_desktop_backend.h"
#include "framework/log/log.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/canvas/shader_element.h"
#include "framework/ui/canvas/shader_view.h"
#include "framework/ui/element/element_store.h"
#include "pages/frame/page_fixture.h"
#include "pages/shaders/shader_cache.h"
#include "pages/video/video_status.h"
#include "pages/video/visual_effect_choice.h"
#include "persist/persist.h"
#include "player/store/player_store.h"
#include "settings/settings_json.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/page_frame.h"

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;
using namespace tolvex::pages::video;
using player::PlaybackStatus;
using settings::VisualEffect;

// Fixture for the visualiser page. show() fills the stores and mounts the page, play() puts the
// player into a state and lets frames pass, and the readers below look at the result through the
// element store. Tests that need a particular effect or shader support set it before show(), so
// that the page mounts with it.
class VideoPage : public PageTest {
protected:
    // The 1200 × 800 default is what the stage's expected rectangle is worked out from; a derived
    // fixture passes its own size to land on the other side of the 640 px switch.
    explicit VideoPage(fw::testing::HarnessOptions options = {.width = 1200, .height = 800}) : PageTest(options) {}

    // `current` indexes the two songs made here. The default 0 gives a current track that isn't
    // playing yet, which still counts as idle; nullopt gives no current track at all.
    void show(std::optional<std::uint64_t> current = 0) {
        init_stores({}, {}, {}, songs(2), current);
        mount_page(video_page);
    }
    // `native` goes into stream_info.known, which decides between "Live audio" and the approximate
    // feed while playing. It is set before the status, so nothing that reacts to the new status
    // sees the previous stream's info. The 34 ms cover two frames at 60 a second (33.3 ms); tests
    // that compare clocks must allow for them.
    void play(PlaybackStatus status, bool native) {
        const auto& p = player::use_player();
        p.stream_info.set({.kbps = 320, .sample_rate = 44'100, .channels = 2, .known = native});
        p.status.set(status);
        h.advance(34ms);
    }
    // Goes through find_first, whose empty optional simply means absent, so it also serves for
    // elements that must not be there.
    bool shows(const char* test_id) { return h.find_first(by_test_id(test_id)).has_value(); }
    // A node without text reads as an empty string, so a wrong element shows up as a text mismatch
    // and not as a crash.
    std::string text_of(const char* test_id) {
        const auto& node = fw::ui::ElementStore::current().node(h.find(by_test_id(test_id)).id());
        return node.text ? node.text->text() : std::string();
    }
    VisualEffect stored_effect() { return settings::read_settings().video_effect; }
    // The canvas's drawing commands as text, such as "fill_rect 0 0 1136 636". It fits only while
    // the surface is a canvas; a shader surface is inspected through shader_description_of
    // instead.
    std::string surface_dump() { return fw::ui::canvas_view_of(h.find(by_test_id(VIDEO_SURFACE_TEST_ID))).dump(); }
};

TEST_F(VideoPage, the_chip_tells_where_the_picture_comes_from) {
    show();
    struct Case {
        PlaybackStatus status;
        bool native;
        const char* text;
        const char* dot;
        bool allow;
    };
    // Only a source that plays but can't be heard offers the "Allow…" button. Loading has no chip
    // text of its own and reads "Paused", even though its stream isn't known.
    const Case cases[] = {
        {PlaybackStatus::Playing, true, "Live audio", "success", false},
        {PlaybackStatus::Paused, true, "Paused", "muted-foreground", false},
        {PlaybackStatus::Playing, false, "Approximate: Tolvex can't hear this source", "muted-foreground", true},
        {PlaybackStatus::Loading, false, "Paused", "muted-foreground", false},
    };
    // All cases run on one mounted page, so each also checks the change from the case before it,
    // such as the button going away again when Loading follows the approximate feed.
    for (const Case& c : cases) {
        play(c.status, c.native);
        ASSERT_TRUE(shows(VIDEO_CHIP_TEST_ID)) << c.text;
        EXPECT_EQ(text_of(VIDEO_CHIP_TEXT_TEST_ID), c.text);
        EXPECT_EQ(h.style_of(h.find(by_test_id(VIDEO_CHIP_DOT_TEST_ID))).background, fw::ui::theme_rgba(c.dot).value())
            << c.text;
        EXPECT_EQ(shows(VIDEO_ALLOW_TEST_ID), c.allow) << c.text;
        EXPECT_FALSE(shows(VIDEO_IDLE_TEST_ID)) << c.text;
    }
    // "Allow…" hands the link to the desktop, which refuses the scheme: nothing shows.
    play(PlaybackStatus::Playing, false);
    press(VIDEO_ALLOW_TEST_ID);
    EXPECT_TRUE(toasts.seen.empty());
    EXPECT_TRUE(shows(VIDEO_ALLOW_TEST_ID));
}

TEST_F(VideoPage, pausing_keeps_the_chip_and_stopping_brings_the_idle_view) {
    show();
    EXPECT_TRUE(shows(VIDEO_IDLE_TEST_ID));  // a current track, stopped
    EXPECT_FALSE(shows(VIDEO_CHIP_TEST_ID));
    play(PlaybackStatus::Playing, true);
    // Kept to compare after the pause: the same element must still be there, so a chip that was
    // removed and built anew would fail even with the right text.
    const fw::ui::Element chip = h.find(by_test_id(VIDEO_CHIP_TEST_ID));
    play(PlaybackStatus::Paused, true);
    EXPECT_EQ(h.find(by_test_id(VIDEO_CHIP_TEST_ID)), chip);
    EXPECT_EQ(text_of(VIDEO_CHIP_TEXT_TEST_ID), "Paused");
    play(PlaybackStatus::Stopped, false);
    EXPECT_FALSE(shows(VIDEO_CHIP_TEST_ID));
    EXPECT_TRUE(shows(VIDEO_IDLE_TEST_ID));
    EXPECT_TRUE(shows_text("Play something to see it here."));
}

TEST_F(VideoPage, a_video_record_takes_the_stage_until_it_clears) {
    show();
    play(PlaybackStatus::Playing, false);
    const auto& p = player::use_player();
    // In the order surface, picker, chip, idle view. The idle view is included because a video
    // must not bring it up in place of the visuals.
    const auto visuals_shown = [this] {
        return std::array{shows(VIDEO_SURFACE_TEST_ID), shows(VIDEO_PICKER_TEST_ID), shows(VIDEO_CHIP_TEST_ID),
                          shows(VIDEO_IDLE_TEST_ID)};
    };
    EXPECT_EQ(visuals_shown(), (std::array{true, true, true, false}));
    // Two separate signals can take the stage: video_source for a file and video for a web page.
    // Each is tried alone, and both must be empty before the visuals return.
    p.video_source.set(player::VideoSource{"/music/clip.mp4", 1});
    h.settle();
    EXPECT_EQ(visuals_shown(), (std::array{false, false, false, false}));
    // Cleared and replaced before a single settle(), so the page passes straight from the file to
    // the web video.
    p.video_source.set(std::nullopt);
    p.video.set(player::WebVideo{"https://example.com/watch", std::nullopt, 2});
    h.settle();
    EXPECT_EQ(visuals_shown(), (std::array{false, false, false, false}));
    p.video.set(std::nullopt);
    h.settle();
    EXPECT_EQ(visuals_shown(), (std::array{true, true, true, false}));
}

TEST_F(VideoPage, choosing_an_effect_saves_it_and_unknown_names_change_nothing) {
    show();
    EXPECT_EQ(text_of(VIDEO_PICKER_LABEL_TEST_ID), "Bars");
    set_visual_effect("waterfall");
    h.settle();
    EXPECT_EQ(stored_effect(), VisualEffect::Waterfall);
    EXPECT_EQ(text_of(VIDEO_PICKER_LABEL_TEST_ID), "Waterfall");
    // The stored effect is already Waterfall and not the initial Bars, so a name that fell back to
    // the default would be noticed.
    for (const char* name : {"Waterfall", "orb", "prism", "lava", ""}) {
        set_visual_effect(name);
        EXPECT_EQ(stored_effect(), VisualEffect::Waterfall) << name;
    }
    // The saved record holds the new name.
    EXPECT_EQ(persist::persist_load<settings::Settings>(settings::SETTINGS_KEY)->video_effect, VisualEffect::Waterfall);

    // Through the picker: open it and choose Scope.
    press(VIDEO_PICKER_TEST_ID);
    h.press(h.find(by_text("Scope")));
    h.settle();
    EXPECT_EQ(stored_effect(), VisualEffect::Scope);
}

TEST_F(VideoPage, without_shaders_the_picker_lists_five_and_a_stored_shader_draws_the_nebula) {
    // Five canvas effects plus four shader effects make nine; Horizon is the last, at index 8.
    EXPECT_EQ(effect_picker_items(ShaderOptions::Hidden).size(), 5u);
    EXPECT_EQ(effect_picker_items(ShaderOptions::Available).size(), 9u);
    EXPECT_EQ(effect_picker_items(ShaderOptions::Available)[8], (fw::ui::SelectItem{"horizon", "Horizon"}));
    // Set before show(), so the page mounts knowing that shaders can't draw. The stored setting
    // stays Horizon; only what is drawn and named changes.
    fw::ui::override_shaders_can_draw(false);
    settings::update_settings([](settings::Settings& s) { s.video_effect = VisualEffect::Horizon; });
    show();
    h.advance(34ms);
    // The canvas draws the nebula, and the picker names it and ticks it.
    EXPECT_EQ(text_of(VIDEO_PICKER_LABEL_TEST_ID), "Nebula");
    press(VIDEO_PICKER_TEST_ID);
    std::vector<std::string> selected;
    std::vector<std::string> ticked;
    // Looks for an Svg node anywhere below an option, which is how the tick is recognised. A
    // lambda can't call itself by name, so it receives itself as `self` and passes that on to each
    // child.
    const auto holds_icon = [](fw::ui::ElementId id, const auto& self) -> bool {
        const auto& node = fw::ui::ElementStore::current().node(id);
        if (node.kind == fw::ui::ElementKind::Svg)
            return true;
        return std::ranges::any_of(node.children, [&](fw::ui::ElementId child) { return self(child, self); });
    };
    const auto options = h.find_all(fw::testing::by_role(fw::ui::Role::Option));
    EXPECT_EQ(options.size(), 5u);
    for (const fw::ui::Element& option : options) {
        // An option's test id is "select-option-" followed by the effect's value, so the lists
        // below name the effects directly.
        const std::string value = fw::ui::ElementStore::current().node(option.id()).test_id;
        // The Selected state and the drawn tick are gathered separately, since one could follow
        // the stored Horizon while the other follows the shown Nebula.
        if (fw::ui::has_state(option.states(), fw::ui::State::Selected))
            selected.push_back(value);
        if (holds_icon(option.id(), holds_icon))
            ticked.push_back(value);
    }
    EXPECT_EQ(selected, std::vector<std::string>{"select-option-nebula"});
    EXPECT_EQ(ticked, std::vector<std::string>{"select-option-nebula"});
    h.key("escape");
    // Kept as the reference: storing Nebula itself must give exactly this drawing. No advance()
    // comes between the two dumps, so the passing of frames can't account for a difference.
    const std::string dump = surface_dump();
    EXPECT_NE(dump.find("composite lighter"), std::string::npos);
    settings::update_settings([](settings::Settings& s) { s.video_effect = VisualEffect::Nebula; });
    h.settle();
    EXPECT_EQ(surface_dump(), dump);
    EXPECT_EQ(text_of(VIDEO_PICKER_LABEL_TEST_ID), "Nebula");
    // The substitution needs both conditions: a shader effect stays itself when shaders are
    // available, and a canvas effect stays itself when they are hidden.
    EXPECT_EQ(shown_effect(VisualEffect::Horizon, ShaderOptions::Available), VisualEffect::Horizon);
    EXPECT_EQ(shown_effect(VisualEffect::Waterfall, ShaderOptions::Hidden), VisualEffect::Waterfall);
}

TEST_F(VideoPage, shader_effects_draw_on_the_shader_element_and_a_refused_one_falls_back_once) {
    // Starts the compile count from zero and forgets earlier failures; both the count and the
    // single warning checked below depend on it.
    shaders::reset_shader_cache_for_tests();
    fw::log::Capture log;
    fw::ui::override_shaders_can_draw(true);
    settings::update_settings([](settings::Settings& s) { s.video_effect = VisualEffect::Aurora; });
    show();
    play(PlaybackStatus::Playing, false);
    // Looked up afresh on each call, because changing the effect can swap the surface between a
    // canvas and a shader element. A null description means that a canvas is drawn.
    const auto surface = [this] { return h.find(by_test_id(VIDEO_SURFACE_TEST_ID)); };
    const fw::ui::ShaderElementDescription* aurora = fw::ui::shader_description_of(surface());
    ASSERT_NE(aurora, nullptr);
    EXPECT_TRUE(aurora->can_draw());
    // The bound uniforms follow the frame: 16 + 32 + 3 vectors and the five scalars.
    std::vector<std::pair<std::string, std::size_t>> sizes;
    // Sizes are counted in floats, four to a vector: 16 × 4 = 64 levels, 32 × 4 = 128 wave points
    // and 3 × 4 = 12 palette values.
    for (const auto& u : aurora->uniforms)
        sizes.emplace_back(u.name, u.values.size());
    EXPECT_EQ(sizes, (std::vector<std::pair<std::string, std::size_t>>{{"levels", 64},
                                                                       {"wave", 128},
                                                                       {"palette", 12},
                                                                       {"bass", 1},
                                                                       {"mid", 1},
                                                                       {"high", 1},
                                                                       {"beat", 1},
                                                                       {"travel", 1}}));
    EXPECT_EQ(effect_picker_items(ShaderOptions::Available).size(), 9u);

    set_visual_effect("bars");
    h.settle();
    EXPECT_EQ(fw::ui::shader_description_of(surface()), nullptr);
    set_visual_effect("aurora");
    h.settle();
    EXPECT_NE(fw::ui::shader_description_of(surface()), nullptr);
    // Aurora was shown twice with Bars in between, yet compiled once: the second showing took the
    // cached shader.
    EXPECT_EQ(shaders::shader_compile_count(), 1u);

    // The body returns a name that is declared nowhere, so it can't compile.
    shaders::override_shader_body_for_tests(VisualEffect::Horizon, "\nvec4 shade(vec2 uv) { return nothing; }\n");
    // Horizon is chosen twice, with Bars between to make the page leave it. The second choice must
    // use the remembered failure, or the log would hold two warnings.
    for (const char* name : {"horizon", "bars", "horizon"}) {
        set_visual_effect(name);
        h.settle();
    }
    EXPECT_EQ(fw::ui::shader_description_of(surface()), nullptr);
    // The same mark as in the nebula's drawing: the refused shader falls back to the canvas.
    EXPECT_NE(surface_dump().find("composite lighter"), std::string::npos);
    const auto warnings = log.records_of(shaders::SHADERS_LOG_TARGET);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the message's prefix and
    // leaves the compiler's own wording open.
    EXPECT_EQ(warnings[0].message.rfind("visualizer Horizon: ", 0), 0u);
    shaders::override_shader_body_for_tests(VisualEffect::Horizon, "");
    // Drops what was cached here, the failed Horizon included, so that later tests compile afresh.
    shaders::reset_shader_cache_for_tests();
}

TEST_F(VideoPage, a_paused_player_holds_the_shader_clock) {
    shaders::reset_shader_cache_for_tests();
    fw::ui::override_shaders_can_draw(true);
    settings::update_settings([](settings::Settings& s) { s.video_effect = VisualEffect::Warp; });
    show();
    play(PlaybackStatus::Playing, true);
    // value() demands a shader surface; were the page to fall back to a canvas, the test would
    // fail here and not compare meaningless times.
    const auto clock = [this] { return fw::ui::shader_time_of(h.find(by_test_id(VIDEO_SURFACE_TEST_ID))).value(); };
    const double started = clock();
    h.advance(1000ms);
    EXPECT_NEAR(clock() - started, 1.0, 1e-6);
    play(PlaybackStatus::Paused, true);
    // Read after play() has let its 34 ms pass, so the pause is already in effect and the clock
    // must match exactly from here on.
    const double held = clock();
    h.advance(2000ms);
    EXPECT_EQ(clock(), held);
    play(PlaybackStatus::Playing, true);
    // With the 34 ms inside play(), the clock may have gained up to 0.534 s by the end, which the
    // tolerance of 0.04 covers.
    h.advance(500ms);
    EXPECT_NEAR(clock() - held, 0.5, 0.04);  // plus the tick that play() waits for
    shaders::reset_shader_cache_for_tests();
}

TEST_F(VideoPage, reduced_motion_holds_the_shader_clock_while_playing) {
    shaders::reset_shader_cache_for_tests();
    fw::ui::override_shaders_can_draw(true);
    settings::update_settings([](settings::Settings& s) { s.video_effect = VisualEffect::Aurora; });
    // A cast to a reference throws if the backend isn't the fake one, which ends the test at once.
    auto& desktop = dynamic_cast<fw::desktop::FakeDesktopBackend&>(m_backend->backend());
    // Copies the current environment and changes one field, so that nothing else the page reads
    // from the desktop moves with it.
    const auto set_reduced_motion = [&](bool reduced) {
        fw::desktop::EnvironmentValues values = desktop.environment();
        values.prefers_reduced_motion = reduced;
        desktop.set_environment(values);
        h.settle();
    };
    show();
    play(PlaybackStatus::Playing, true);
    const auto clock = [this] { return fw::ui::shader_time_of(h.find(by_test_id(VIDEO_SURFACE_TEST_ID))).value(); };
    set_reduced_motion(true);
    // The player goes on playing throughout, so only the desktop's wish can hold the clock here.
    const double held = clock();
    h.advance(2000ms);
    EXPECT_EQ(clock(), held) << "the desktop asks for reduced motion: the picture stands still";
    set_reduced_motion(false);
    h.advance(1000ms);
    EXPECT_NEAR(clock() - held, 1.0, 0.04);
    shaders::reset_shader_cache_for_tests();
}

TEST_F(VideoPage, the_subtitle_names_the_song) {
    EXPECT_EQ(video_subtitle_for(std::nullopt, "none"), "none");
    Track track = song("a");
    track.artist = "Artist";
    track.title = "Title";
    EXPECT_EQ(video_subtitle_for(track, "none"), "Artist \u2014 Title");
    track.artist = "";
    // An empty artist drops the dash as well as the name.
    EXPECT_EQ(video_subtitle_for(track, "none"), "Title");
    show(std::nullopt);
    EXPECT_EQ(text_of(shell::PAGE_SUBTITLE_TEST_ID), "Videos and visual effects that move with the music.");
    EXPECT_TRUE(shows(VIDEO_IDLE_TEST_ID));
}

TEST_F(VideoPage, the_bars_follow_the_frame_and_stand_on_the_stage) {
    show();
    play(PlaybackStatus::Playing, false);
    h.advance(500ms);  // the stage's entrance scale has settled
    // With 32 px gutters and the top at 132, the stage measures 1200 − 64 = 1136 by 768 − 132 =
    // 636. The canvas draws in its own coordinates, so its full-size fill starts at 0 0.
    const QRectF stage = h.rect(h.find(by_test_id(VIDEO_STAGE_TEST_ID)));
    EXPECT_EQ(stage.left(), 32.0);
    EXPECT_EQ(stage.top(), 132.0);
    EXPECT_EQ(stage.right(), 1200.0 - 32.0);
    EXPECT_EQ(stage.bottom(), 800.0 - 32.0);
    const std::string dump = surface_dump();
    EXPECT_NE(dump.find("fill_rect 0 0 1136 636"), std::string::npos) << dump.substr(0, 300);
    // Longer than one frame at 60 a second (16.7 ms), so at least one tick must have changed the
    // bars.
    h.advance(33ms);
    EXPECT_NE(surface_dump(), dump);
}

class NarrowVideoPage : public VideoPage {
protected:
    // One pixel below the switch, so the test pins the exact edge: 639 is narrow and 640 already
    // wide.
    NarrowVideoPage() : VideoPage({.width = 639, .height = 800}) {}
};

TEST_F(NarrowVideoPage, a_window_below_640_px_has_16_px_gutters_and_640_px_has_32) {
    show();
    h.advance(500ms);
    // Left and right gutters; the right one is measured from the window's current width, so it
    // stays correct after the resize.
    const auto gutters = [this] {
        const QRectF stage = h.rect(h.find(by_test_id(VIDEO_STAGE_TEST_ID)));
        // Rounded to a hundredth of a pixel: the entrance's scale ends within a rounding error of 1.
        const auto hundredths = [](double v) { return std::round(v * 100.0) / 100.0; };
        return std::pair{hundredths(stage.left()), hundredths(static_cast<double>(h.window().width()) - stage.right())};
    };
    EXPECT_EQ(gutters(), (std::pair{16.0, 16.0}));
    // Resizes the mounted page without showing it again: the gutters must follow the window live.
    h.window().resize_viewport(QSize(640, 800));
    h.settle();
    EXPECT_EQ(gutters(), (std::pair{32.0, 32.0}));
}

}  // namespace
}  // namespace tolvex::pages::testing
