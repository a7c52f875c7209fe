// The DJ page through the harness: the caption and the notices by item, the dimming of knobs and fader
// (a dimmed knob keeps its value, the fader still moves), a knob and the fader moved by the pointer,
// the notice width, the body rebuilt for a new size, and leaving the page leaves the sound neutral.

#include "pages/dj/dj_page.h"

#include "audio/native/engine_slot.h"
#include "deck/deck_params.h"
#include "deck/deck_state.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/element/element_store.h"
#include "pages/frame/page_fixture.h"
#include "player/store/player_store.h"
#include "shell/page_frame.h"

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;
using namespace tolvex::pages::dj;
using player::PlaybackStatus;

Track item_of(const std::string& id, const std::string& source, const std::string& artist) {
    Track t = song(id);
    t.source = source;
    t.artist = artist;
    return t;
}

class DjPage : public PageTest {
protected:
    void SetUp() override {
        deck::reset_web_rate_state_for_tests();
        audio::push_deck_params({});
    }
    void TearDown() override { audio::push_deck_params({}); }

    void show(std::vector<Track> queue, std::optional<std::uint64_t> current, bool native = false) {
        init_stores({}, {}, {}, std::move(queue), current);
        player::use_player().stream_info.set({.kbps = 320, .sample_rate = 44'100, .channels = 2, .known = native});
        // The stage's entrance is set at once, so places are final without running its half second.
        h.set_reduced_motion(true);
        mount_page(dj_page_view);
        h.advance(16ms);
    }
    bool shows(const char* test_id) { return h.find_first(by_test_id(test_id)).has_value(); }
    std::string text_of(const char* test_id) {
        const auto& node = fw::ui::ElementStore::current().node(h.find(by_test_id(test_id)).id());
        return node.text ? node.text->text() : std::string();
    }
    float opacity_of(const char* test_id) { return h.style_of(h.find(by_test_id(test_id))).opacity; }
    QPointF centre_of(const char* test_id) { return h.rect(h.find(by_test_id(test_id))).center(); }
    // A vertical drag on an element, in 16 ms steps.
    void drag_by(const char* test_id, float dy) {
        const QPointF from = centre_of(test_id);
        h.pointer_down(from);
        h.pointer_move(from + QPointF(0, dy / 2));
        h.pointer_move(from + QPointF(0, dy));
        h.pointer_up(from + QPointF(0, dy));
        h.settle();
    }
};

TEST_F(DjPage, caption_and_notices_follow_the_item) {
    struct Case {
        const char* name;
        std::vector<Track> queue;
        std::optional<std::uint64_t> current;
        bool native;
        std::string caption;
        bool radio;
        bool limited;  // the web-source notice shows, filter and echo are dimmed
    };
    // A local file is the native engine's before it has played: a queue kept from the last run starts so.
    const Case cases[] = {
        {"nothing", {}, std::nullopt, false, "Pick a song to put a record on", false, false},
        {"radio", {item_of("r", "radio", "")}, 0, false, "Title r", true, false},
        {"web", {item_of("w", "youtube", "Band")}, 0, false, "Band \u2014 Title w", false, true},
        {"local, not yet opened", {item_of("l", "local", "Band")}, 0, false, "Band \u2014 Title l", false, false},
        {"local, playing natively", {item_of("l", "local", "Band")}, 0, true, "Band \u2014 Title l", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.queue, c.current, c.native);
        EXPECT_EQ(text_of(shell::PAGE_SUBTITLE_TEST_ID), c.caption);
        EXPECT_EQ(shows(DJ_RADIO_NOTICE_TEST_ID), c.radio);
        EXPECT_EQ(shows(DJ_LIMITED_NOTICE_TEST_ID), c.limited);
        const bool has_effects = c.current && !c.radio && !c.limited;
        EXPECT_FLOAT_EQ(opacity_of(DJ_FILTER_GROUP_TEST_ID), has_effects ? 1.0f : 0.35f);
        if (c.radio) {
            EXPECT_LE(h.rect(h.find(by_test_id(DJ_RADIO_NOTICE_TEST_ID))).width(), 380.0);
        }
        h.window().unmount();
        player::reset_player_for_tests();
    }
}

TEST_F(DjPage, a_dimmed_knob_keeps_its_value_and_the_fader_still_moves) {
    show({item_of("r", "radio", "")}, 0);
    EXPECT_FLOAT_EQ(opacity_of(DJ_PITCH_TRACK_TEST_ID), 0.4f);
    drag_by(DJ_FILTER_DIAL_TEST_ID, -60);
    EXPECT_EQ(text_of(DJ_FILTER_VALUE_TEST_ID), "Open");
    drag_by(DJ_ECHO_DIAL_TEST_ID, -60);
    EXPECT_EQ(text_of(DJ_ECHO_VALUE_TEST_ID), "Off");
    const QRectF track = h.rect(h.find(by_test_id(DJ_PITCH_TRACK_TEST_ID)));
    h.pointer_down(QPointF(track.center().x(), track.top() + 1));
    h.pointer_up(QPointF(track.center().x(), track.top() + 1));
    h.settle();
    EXPECT_EQ(text_of(DJ_PITCH_VALUE_TEST_ID), "+7.9%");
}

TEST_F(DjPage, knobs_turn_a_native_item_and_leaving_restores_the_sound) {
    show({item_of("l", "local", "Band")}, 0, true);
    EXPECT_FLOAT_EQ(opacity_of(DJ_FILTER_GROUP_TEST_ID), 1.0f);
    EXPECT_FLOAT_EQ(opacity_of(DJ_PITCH_TRACK_TEST_ID), 1.0f);
    drag_by(DJ_FILTER_DIAL_TEST_ID, -40);
    EXPECT_EQ(text_of(DJ_FILTER_VALUE_TEST_ID), "HP 50%");
    drag_by(DJ_ECHO_DIAL_TEST_ID, -80);
    EXPECT_EQ(text_of(DJ_ECHO_VALUE_TEST_ID), "50%");
    h.advance(32ms);
    EXPECT_EQ(audio::current_deck_params(), (audio::DeckParams{1.0f, 0.5f, 0.5f}));
    h.window().unmount();
    h.settle();
    EXPECT_EQ(audio::current_deck_params(), audio::DeckParams{});
}

TEST_F(DjPage, a_lamp_lights_up_gradually_when_the_motor_starts) {
    show({item_of("l", "local", "Band")}, 0, true);
    h.set_reduced_motion(false);
    const std::string lamp_id = std::string(DJ_START_STOP_TEST_ID) + DJ_LAMP_TEST_ID_SUFFIX;
    const QPointF lamp = centre_of(lamp_id.c_str());
    const QColor off = h.pixel(lamp.x(), lamp.y());
    // The player starts playing: the next frame step starts the motor, and START/STOP's lamp lights.
    player::use_player().status.set(player::PlaybackStatus::Playing);
    h.advance(16ms);
    ASSERT_TRUE(fw::ui::has_state(h.find(by_test_id(DJ_START_STOP_TEST_ID)).states(), fw::ui::State::Selected));
    h.advance(60ms);
    const QColor between = h.pixel(lamp.x(), lamp.y());
    h.advance(400ms);
    const QColor lit = h.pixel(lamp.x(), lamp.y());
    EXPECT_NE(lit, off);
    EXPECT_NE(between, off) << "under way";
    EXPECT_NE(between, lit) << "not there yet";
}

TEST_F(DjPage, the_body_is_rebuilt_for_a_new_size) {
    show({item_of("l", "local", "Band")}, 0, true);
    const fw::ui::Element body = h.find(by_test_id(DJ_BODY_TEST_ID));
    const QRectF button = h.rect(h.find(by_test_id(DJ_START_STOP_TEST_ID)));
    EXPECT_GE(button.height(), 34.0);
    h.window().resize_viewport(QSize(700, 800));
    h.settle();
    EXPECT_NE(h.find(by_test_id(DJ_BODY_TEST_ID)), body);
}

// The deck's still part is drawn once while the moving part follows every frame step; the moving
// canvas is the one that is repainted.
TEST_F(DjPage, the_still_part_of_the_deck_is_not_drawn_again_while_the_record_turns) {
    show({item_of("l", "local", "Band")}, 0, true);
    player::use_player().status.set(player::PlaybackStatus::Playing);
    h.advance(32ms);
    const auto still = fw::ui::canvas_view_of(h.find(by_test_id(DJ_STILL_CANVAS_TEST_ID)));
    const auto moving = fw::ui::canvas_view_of(h.find(by_test_id(DJ_CANVAS_TEST_ID)));
    ASSERT_TRUE(still.is_valid() && moving.is_valid());
    const std::uint64_t still_draws = still.draw_count();
    const std::uint64_t moving_draws = moving.draw_count();
    h.advance(160ms);
    EXPECT_EQ(still.draw_count(), still_draws);
    EXPECT_GE(moving.draw_count(), moving_draws + 5);
    EXPECT_NE(still.dump().find("round_rect"), std::string::npos) << "the body and sleeve are in the still part";
    EXPECT_EQ(moving.dump().find("shadow_blur 40"), std::string::npos) << "the body is not in the moving part";
}

// On a wide window the knobs keep their place, centred 1.38 deck heights in; on a narrow one the deck
// is small and the knobs give way to the pitch column and the tonearm.
TEST_F(DjPage, no_two_controls_overlap_on_a_narrow_or_a_wide_window) {
    const char* controls[] = {DJ_START_STOP_TEST_ID,   DJ_RPM33_TEST_ID,      DJ_RPM45_TEST_ID,
                              DJ_FILTER_GROUP_TEST_ID, DJ_ECHO_GROUP_TEST_ID, DJ_BACKSPIN_TEST_ID,
                              DJ_PITCH_COLUMN_TEST_ID};
    for (const int width : {600, 1200}) {
        SCOPED_TRACE(width);
        h.window().resize_viewport(QSize(width, 800));
        show({item_of("l", "local", "Band")}, 0, true);
        // The widest value texts, so the knob groups are at their widest.
        drag_by(DJ_FILTER_DIAL_TEST_ID, 200);
        drag_by(DJ_ECHO_DIAL_TEST_ID, -200);
        ASSERT_EQ(text_of(DJ_FILTER_VALUE_TEST_ID), "LP 100%");
        const QRectF stage = h.rect(h.find(by_test_id(DJ_STAGE_TEST_ID)));
        std::vector<QRectF> rects;
        for (const char* id : controls)
            rects.push_back(h.rect(h.find(by_test_id(id))));
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(stage.contains(rects[i])) << controls[i];
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << controls[i] << " and " << controls[j];
        }
        const deck::DeckGeometry g = deck::deck_geometry_for(stage.width(), stage.height());
        const QRectF knobs = rects[3] | rects[4];
        if (width == 1200) {
            EXPECT_NEAR(knobs.center().x(), stage.left() + g.deck_x + 1.38 * g.deck_h, 0.5);
        }
        // The tonearm's pivot stays uncovered.
        for (const QRectF& r : rects)
            EXPECT_FALSE(r.contains(stage.topLeft() + QPointF(g.pivot_x, g.pivot_y)));
        // Every control on the deck's body as it is drawn, and PITCH clear of the level meter.
        const QRectF body(stage.left() + g.deck_x, stage.top() + g.deck_y, g.deck_w, deck_body_height(g));
        for (std::size_t i = 0; i < rects.size(); ++i)
            EXPECT_TRUE(body.contains(rects[i])) << controls[i] << " leaves the deck's body";
        const QRectF meter(stage.left() + g.deck_x + g.deck_w - 0.05 * g.deck_h,
                           stage.top() + g.deck_y + 0.1 * g.deck_h, 0.025 * g.deck_h, 0.22 * g.deck_h);
        EXPECT_FALSE(h.rect(h.find(fw::testing::by_text("PITCH"))).intersects(meter));
        h.window().unmount();
        player::reset_player_for_tests();
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
