// The program's slider through the harness, over a store of one value: a click commits the fraction
// under the pointer and leaves the fill to the store; a drag moves the fill and the thumb with the pointer
// without laying anything out, the thumb under the pointer wherever the drag began, writes nothing until the release
// and then commits the released position; the store moving under a drag does not move the fill; the thumb shows on
// hover and while dragging; a cancelled drag commits where the fill was left; a commit the store ignores brings the
// fill back; the arrow, page, Home and End keys step it once it has the focus, Space goes on to the window, and the
// wheel does nothing.

#include "kit/slider/slider.h"

#include "framework/reactive/signal.h"
#include "framework/ui/keys/key_bindings.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using fw::testing::by_class;
using fw::testing::by_test_id;
using fw::ui::Element;
using fw::ui::style;

constexpr float HOST_LEFT = 100;
constexpr float HOST_TOP = 100;
constexpr float ROW_Y = HOST_TOP + SLIDER_HEIGHT_PX / 2;

class Slider : public testing::UiTest {
protected:
    // A host `width` px wide at (100, 100) over `value`; commits are recorded and, unless the store is
    // frozen, written to the value.
    void mount_slider(float width, float initial, std::function<void()> also = {}) {
        value = fw::reactive::create_signal(initial);
        h.mount([this, width, also] {
            if (also)
                also();
            SliderSource source{
                .initial_fraction = [this] { return value.get_untracked(); },
                .live_fraction = [this] { return value.get(); },
                .commit =
                    [this](float fraction) {
                        commits.push_back(fraction);
                        if (!frozen)
                            value.set(fraction);
                    },
            };
            return fw::ui::box(style().grow(1).padding_left(HOST_LEFT).padding_top(HOST_TOP).align_items(
                                   fw::ui::layout::Align::FlexStart))
                .child(slider_host(style().width(width), "Level", source).test_id("host"));
        });
        h.settle();
    }

    Element thumb() { return h.find(by_class(SLIDER_THUMB_CLASS)); }
    // Where the thumb's centre stands, in px from the host's left edge.
    float thumb_at() { return float(h.rect(thumb()).center().x()) - HOST_LEFT; }
    float thumb_opacity() { return h.style_of(thumb()).opacity; }
    QPointF at(float x) const { return {HOST_LEFT + x, ROW_Y}; }

    fw::reactive::Signal<float> value;
    std::vector<float> commits;
    bool frozen = false;
};

struct PressCase {
    const char* name;
    float x;  // from the host's left edge
    float committed;
};

class SliderPress : public Slider, public ::testing::WithParamInterface<PressCase> {};

TEST_P(SliderPress, commits_the_fraction_under_the_pointer) {
    mount_slider(200, 0.25f);
    h.press(at(GetParam().x));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_FLOAT_EQ(commits[0], GetParam().committed);
    // The fill follows the store's answer.
    EXPECT_FLOAT_EQ(thumb_at(), 200 * GetParam().committed);
}

const PressCase PRESS_CASES[] = {
    {"the_middle_of_a_200_px_track_is_one_half", 100, 0.5f},
    {"the_left_end_is_zero", 0, 0.0f},
    {"a_quarter_of_the_way", 50, 0.25f},
    {"the_right_end_is_one", 199.5f, 0.9975f},
};
INSTANTIATE_TEST_SUITE_P(Ui, SliderPress, ::testing::ValuesIn(PRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Slider, presses_outside_the_track_clamp_to_its_ends) {
    mount_slider(200, 0.5f);
    // The slider's own box is the track's length; a press on its edge pixels sits at the ends.
    h.press(at(0.2f));
    h.press(at(199.9f));
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_NEAR(commits[0], 0.0f, 0.002f);
    EXPECT_NEAR(commits[1], 1.0f, 0.002f);
    EXPECT_EQ(slider_fraction_at(-30, 200), 0.0f);
    EXPECT_EQ(slider_fraction_at(260, 200), 1.0f);
    EXPECT_EQ(slider_fraction_at(10, 0), 1.0f);  // a track not laid out yet counts as 1 px
}

TEST_F(Slider, a_stored_035_on_a_220_px_host_puts_the_thumb_at_77_px) {
    mount_slider(220, 0.35f);
    EXPECT_NEAR(thumb_at(), 77.0f, 0.01f);
    const QRectF fill = h.rect(h.find(by_class(SLIDER_FILL_CLASS)));
    EXPECT_NEAR(fill.right() - HOST_LEFT, 77.0f, 0.01f);
}

TEST_F(Slider, a_drag_follows_the_pointer_without_layout_and_commits_once_at_the_release) {
    mount_slider(200, 0.5f);
    h.pointer_down(at(100));
    const std::uint64_t frames_before = h.window().last_frame().frames;
    for (float x : {120.f, 150.f, 180.f, 240.f, 320.f}) {
        h.pointer_move(at(x));
        EXPECT_FALSE(h.window().last_frame().laid_out) << "moving to " << x;
        EXPECT_FLOAT_EQ(thumb_at(), std::min(x, 200.f)) << "moving to " << x;
    }
    EXPECT_GT(h.window().last_frame().frames, frames_before);
    // Nothing is written while the pointer moves.
    EXPECT_TRUE(commits.empty());
    EXPECT_FLOAT_EQ(value.get_untracked(), 0.5f);
    h.pointer_up(at(320));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_FLOAT_EQ(commits[0], 1.0f);
    EXPECT_FLOAT_EQ(thumb_at(), 200.0f);
}

TEST_F(Slider, a_drag_begun_away_from_the_thumb_keeps_the_thumb_under_the_pointer) {
    for (const float pressed : {30.f, 170.f}) {
        SCOPED_TRACE(pressed);
        commits.clear();
        mount_slider(200, 0.5f);
        h.pointer_down(at(pressed));
        for (float x : {pressed + 10, pressed - 20, 60.f, 130.f, -40.f, 90.f}) {
            h.pointer_move(at(x));
            EXPECT_FLOAT_EQ(thumb_at(), std::clamp(x, 0.f, 200.f)) << "moving to " << x;
        }
        EXPECT_TRUE(commits.empty());
        h.pointer_up(at(90));
        ASSERT_EQ(commits.size(), 1u);
        EXPECT_FLOAT_EQ(commits[0], 0.45f);
        EXPECT_FLOAT_EQ(thumb_at(), 90.0f);
    }
}

TEST_F(Slider, the_store_moving_under_a_drag_does_not_move_the_fill_until_the_release) {
    mount_slider(200, 0.1f);
    h.pointer_down(at(20));
    h.pointer_move(at(60));
    h.pointer_move(at(80));
    value.set(0.9f);  // the position advancing while the user drags
    h.settle();
    EXPECT_FLOAT_EQ(thumb_at(), 80.0f);
    frozen = true;  // the store keeps its own value: the fill goes back to it after the release
    h.pointer_up(at(80));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_FLOAT_EQ(commits[0], 0.4f);
    EXPECT_FLOAT_EQ(thumb_at(), 180.0f);
}

TEST_F(Slider, a_commit_the_store_ignores_leaves_the_fill_at_the_stores_value) {
    mount_slider(200, 0.0f);
    frozen = true;
    h.press(at(150));
    EXPECT_FLOAT_EQ(thumb_at(), 0.0f);
    h.drag(at(0), at(120));
    EXPECT_EQ(commits.size(), 2u);
    EXPECT_FLOAT_EQ(thumb_at(), 0.0f);
}

TEST_F(Slider, a_cancelled_drag_commits_where_the_fill_was_left) {
    mount_slider(200, 0.5f);
    h.pointer_down(at(100));
    h.pointer_move(at(130));
    h.pointer_move(at(150));
    h.pointer_cancel();
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_FLOAT_EQ(commits[0], 0.75f);
    EXPECT_FLOAT_EQ(thumb_at(), 150.0f);
}

TEST_F(Slider, the_thumb_shows_on_hover_and_stays_while_dragging_away_from_the_slider) {
    mount_slider(200, 0.5f);
    EXPECT_EQ(thumb_opacity(), 0.0f);
    h.hover(at(60));
    EXPECT_EQ(thumb_opacity(), 1.0f);
    h.hover({900, 600});
    EXPECT_EQ(thumb_opacity(), 0.0f);
    h.pointer_down(at(100));
    h.pointer_move(at(140));
    h.pointer_move({900, 600});
    EXPECT_EQ(thumb_opacity(), 1.0f);
    h.pointer_up({900, 600});
    EXPECT_EQ(thumb_opacity(), 0.0f);
}

TEST_F(Slider, a_new_width_rebuilds_the_slider_at_the_stores_fraction) {
    mount_slider(200, 0.5f);
    EXPECT_FLOAT_EQ(thumb_at(), 100.0f);
    EXPECT_EQ(h.rect(h.find(by_class(SLIDER_CLASS))).height(), SLIDER_HEIGHT_PX);
    h.find(by_test_id("host")).style(fw::ui::style().width(300));
    h.settle();
    EXPECT_FLOAT_EQ(thumb_at(), 150.0f);
    EXPECT_EQ(h.rect(h.find(by_class(SLIDER_CLASS))).width(), 300);
}

TEST_F(Slider, keys_step_it_from_the_value_the_wheel_does_not_and_space_goes_on_to_the_window) {
    int spaces = 0;
    mount_slider(200, 0.5f, [&spaces] { fw::ui::on_key("space", [&spaces] { ++spaces; }); });
    h.wheel(at(100), {.dy = -2});
    EXPECT_TRUE(commits.empty());
    h.tab();
    // Each key commits at once, a step from the value the store holds now.
    const std::vector<std::pair<const char*, float>> keys = {
        {"arrowright", 0.55f}, {"arrowleft", 0.5f}, {"pageup", 0.7f}, {"end", 1.0f}, {"home", 0.0f}};
    for (const auto& [key, expected] : keys) {
        h.key(key);
        ASSERT_FALSE(commits.empty()) << key;
        EXPECT_NEAR(commits.back(), expected, 1e-6f) << key;
    }
    EXPECT_EQ(commits.size(), keys.size());
    EXPECT_FLOAT_EQ(thumb_at(), 0.0f) << "the fill follows the store";
    h.key("space");
    h.press(at(60));
    h.key("space");
    EXPECT_EQ(spaces, 2) << "a focused or pressed slider leaves Space to the window";
    EXPECT_EQ(commits.size(), keys.size() + 1);
}

}  // namespace
}  // namespace tolvex::kit
