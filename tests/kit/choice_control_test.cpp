// The segmented choice through the harness: equal options under a marker as wide as one of them, the
// press that calls choose, the marker placed at once and then gliding (jumping with reduced motion), an
// unknown value, and the narrow window's full-width track.

#include "kit/choice/choice_control.h"

#include "framework/reactive/signal.h"
#include "framework/testing/queries.h"
#include "kit/ui_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using fw::testing::by_class;
using fw::ui::style;

// Mounts a segmented choice bound to a signal, then checks where the marker lies, which option is
// selected and what reaches the callback. A press goes through the callback, which records the
// value and writes the signal; the signal in turn moves the selection and the marker. Positions
// are compared with the measured option rectangles, so the checks do not depend on text widths.
// These two constants are the page's padding around the control, and LEFT enters the narrow
// window's sum again.
constexpr float LEFT = 40;
constexpr float TOP = 40;

class ChoiceControl : public testing::UiTest {
protected:
    // Options carry the values 10, 20, 30 and 40 in order, and option_count may be at most 4, the
    // length of the label and icon arrays. The signal is created before mounting because the view
    // reads it while it is built.
    void mount_choice(std::uint32_t initial, std::size_t option_count = 2) {
        value = fw::reactive::create_signal(initial);
        h.mount([this, option_count] {
            std::vector<ChoiceOption> options;
            // The label functions outlive this array, but each copies its pointer, and the string
            // literals behind the pointers last for the whole program.
            const char* labels[] = {"System", "Light", "Dark", "Custom"};
            const Icon icons[] = {Icon::Monitor, Icon::Sun, Icon::Moon, Icon::Sparkle};
            for (std::size_t i = 0; i < option_count; ++i)
                options.push_back(choice_option([label = labels[i]] { return std::string(label); },
                                                i == 0 ? std::nullopt : std::optional<Icon>(icons[i]),
                                                std::uint32_t(10 * (i + 1))));
            return fw::ui::box(style().grow(1).padding_left(LEFT).padding_top(TOP).align_items(
                                   fw::ui::layout::Align::FlexStart))
                .child(choice_control(
                    std::move(options), [this] { return value.get(); },
                    [this](std::uint32_t chosen) {
                        // Recorded before the signal is written, so pressing the option that is
                        // already current still leaves an entry.
                        chosen_values.push_back(chosen);
                        value.set(chosen);
                    }));
        });
        h.settle();
    }

    QRectF marker() { return h.rect(h.find(by_class(CHOICE_MARKER_CLASS))); }
    std::vector<fw::ui::Element> options() { return h.find_all(by_class(CHOICE_OPTION_CLASS)); }
    bool is_selected(const fw::ui::Element& option) {
        return fw::ui::has_state(option.states(), fw::ui::State::Selected);
    }

    fw::reactive::Signal<std::uint32_t> value;
    std::vector<std::uint32_t> chosen_values;
};

TEST(ChoiceMarkerOffset, FirstMatchingOptionOrTheFirst) {
    const std::vector<std::uint32_t> values = {10, 15, 20, 30};
    EXPECT_FLOAT_EQ(choice_marker_offset(values, 10, 400), 0);
    // The offset comes from the position, not the value: 20 is at index 2 of 4, so 2 * 400 / 4 =
    // 200. An unknown value, an empty list and a repeated value all give 0.
    EXPECT_FLOAT_EQ(choice_marker_offset(values, 20, 400), 200);
    EXPECT_FLOAT_EQ(choice_marker_offset(values, 30, 400), 300);
    EXPECT_FLOAT_EQ(choice_marker_offset(values, 12, 400), 0);
    EXPECT_FLOAT_EQ(choice_marker_offset({}, 12, 400), 0);
    EXPECT_FLOAT_EQ(choice_marker_offset({7, 7}, 7, 400), 0);
}

TEST_F(ChoiceControl, OptionsShareTheTrackAndTheMarkerGlidesToAPressedOne) {
    mount_choice(10);
    const auto buttons = options();
    ASSERT_EQ(buttons.size(), 2u);
    const QRectF first = h.rect(buttons[0]);
    const QRectF second = h.rect(buttons[1]);
    // The first option has no icon and the second has one, so equal widths show that the content
    // does not decide the share.
    EXPECT_NEAR(first.width(), second.width(), 0.5);
    EXPECT_NEAR(first.height(), CHOICE_OPTION_HEIGHT_PX, 0.01);
    // The marker spans one option, under the current one, placed at once.
    EXPECT_NEAR(marker().width(), first.width(), 0.5);
    EXPECT_NEAR(marker().left(), first.left(), 0.5);
    EXPECT_NEAR(marker().height(), CHOICE_OPTION_HEIGHT_PX, 0.01);
    EXPECT_TRUE(is_selected(buttons[0]));
    EXPECT_FALSE(is_selected(buttons[1]));
    const auto current_colour = h.style_of(buttons[0]).colour;
    EXPECT_NE(current_colour, h.style_of(buttons[1]).colour);

    h.press(buttons[1]);
    EXPECT_EQ(chosen_values, std::vector<std::uint32_t>{20});
    EXPECT_TRUE(is_selected(buttons[1]));
    // A third of the way through, the marker must be clear of both ends by more than 1 px, while
    // the selection has already switched.
    h.advance(std::chrono::milliseconds(CHOICE_SLIDE_MS / 3));
    EXPECT_GT(marker().left(), first.left() + 1);
    EXPECT_LT(marker().left(), second.left() - 1);
    // A whole slide on top of the third already spent takes the clock past the end.
    h.advance(std::chrono::milliseconds(CHOICE_SLIDE_MS));
    h.settle();
    EXPECT_NEAR(marker().left(), second.left(), 0.5);
    EXPECT_EQ(h.style_of(buttons[1]).colour, current_colour);

    // Pressing the current option chooses it again and moves nothing.
    h.press(buttons[1]);
    h.settle();
    EXPECT_EQ(chosen_values, (std::vector<std::uint32_t>{20, 20}));
    EXPECT_NEAR(marker().left(), second.left(), 0.5);
}

TEST_F(ChoiceControl, WithReducedMotionTheMarkerJumps) {
    set_reduced_motion(true);
    mount_choice(10, 4);
    const auto buttons = options();
    ASSERT_EQ(buttons.size(), 4u);
    // Set directly, without a press: the marker follows the signal whoever writes it. One step of
    // 16 ms is enough, as there is no glide.
    value.set(40);
    h.advance(std::chrono::milliseconds(16));
    EXPECT_NEAR(marker().left(), h.rect(buttons[3]).left(), 0.5);
}

TEST_F(ChoiceControl, AValueNoOptionCarriesMarksNoneAndPutsTheMarkerFirst) {
    mount_choice(99, 3);
    const auto buttons = options();
    EXPECT_NEAR(marker().left(), h.rect(buttons[0]).left(), 0.5);
    for (const auto& button : buttons)
        EXPECT_FALSE(is_selected(button));
    // Equal text colours confirm that the option above the marker is not drawn as the current one.
    EXPECT_EQ(h.style_of(buttons[0]).colour, h.style_of(buttons[1]).colour);
}

TEST_F(ChoiceControl, ANarrowWindowGivesTheTrackTheFullWidth) {
    mount_choice(10, 3);
    // Measured from the first option's left edge to the last one's right edge, so the track's own
    // padding is left out.
    const float wide_track = float(h.rect(options()[2]).right() - h.rect(options()[0]).left());
    EXPECT_LT(wide_track, 600);
    h.window().resize_viewport(QSize(500, 800));
    h.settle();
    const auto buttons = options();
    const float narrow_track = float(h.rect(buttons[2]).right() - h.rect(buttons[0]).left());
    // 500 px less the page's left padding and the track's own two paddings.
    EXPECT_NEAR(narrow_track, 500 - LEFT - 2 * CHOICE_TRACK_PADDING_PX, 0.5);
    // Three options share the track, and the marker must take the new width of one after the
    // resize.
    EXPECT_NEAR(marker().width(), narrow_track / 3, 0.5);
}

}  // namespace
}  // namespace tolvex::kit
