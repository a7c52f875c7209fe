/*
 * Builds a strip of equally wide option buttons above a sliding marker. Two signals carry
 * measurements: the track's layout writes `inner_width`, which sizes and places the marker, and
 * the options' contents write `widest_content`, which sets the buttons' minimum width. A press
 * only calls `choose`; marker, colours and selected state move when `current` then yields another
 * value. The marker is added before the buttons because it has to be the track's first child.
 */
#include "kit/choice/choice_control.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"
#include "kit/choice/choice_track.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tolvex::kit {

namespace {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

constexpr float GAP_PX = SPACE_SM_PX;
constexpr float ICON_PX = 14.0f;
constexpr float LABEL_FONT_PX = TEXT_SM_PX;
constexpr int LABEL_WEIGHT = 500;
constexpr float OPTION_PADDING_PX = 12.0f;
constexpr float NARROW_OPTION_PADDING_PX = 6.0f;
// Twice OPTION_PADDING_PX, to be changed along with it: content 60 px wide gives a minimum width
// of 84 px.
constexpr float MIN_WIDTH_EXTRA_PX = 24.0f;
constexpr float FOCUS_RING_PX = 2.0f;

// Tracked; a tree outside a window counts as wide.
bool is_narrow_window() {
    fw::ui::WindowInput* input = fw::ui::WindowInput::around_current_owner();
    return input && input->window().viewport().width < CHOICE_NARROW_BELOW_PX;
}

}  // namespace

// With values {4, 7, 9}, current 9 and an inner width of 300 the index is 2 and the offset 2 * 300
// / 3 = 200; a current value of 5 is not found and gives 0. An empty list counts as one option,
// which avoids dividing by zero. choice_marker computes the same product in its effect, so the two
// must change together.
float choice_marker_offset(const std::vector<std::uint32_t>& values, std::uint32_t current, float inner_width) {
    const auto found = std::find(values.begin(), values.end(), current);
    const std::size_t index = found == values.end() ? 0 : std::size_t(found - values.begin());
    const float count = float(std::max<std::size_t>(values.size(), 1));
    return float(index) * inner_width / count;
}

Element choice_control(std::vector<ChoiceOption> options, std::function<std::uint32_t()> current,
                       std::function<void(std::uint32_t)> choose) {
    // Shared because the marker's index function below is still called after this function has
    // returned.
    auto values = std::make_shared<std::vector<std::uint32_t>>();
    for (const ChoiceOption& option : options)
        values->push_back(option.value);
    const reactive::Signal<float> inner_width = reactive::create_signal(0.0f);
    const reactive::Signal<float> widest_content = reactive::create_signal(0.0f);

    Element track =
        choice_track(inner_width).style(style().when(is_narrow_window, style().width(fw::ui::percent(100))));
    track.child(choice_marker(
        [values, current] {
            // An unknown value puts the marker under the first option, yet no button then takes
            // the current colour, since `is_current` compares values. If two options carry the
            // same value, both look selected and the marker stands under the first.
            const auto found = std::find(values->begin(), values->end(), current());
            return found == values->end() ? std::size_t{0} : std::size_t(found - values->begin());
        },
        values->size(), inner_width));

    for (ChoiceOption& option : options) {
        const std::uint32_t value = option.value;
        const auto is_current = [current, value] { return current() == value; };
        // In a wide window the content must not shrink, so that the layout callback measures its
        // natural width. In a narrow one it may, and the minimum width of 0 is what lets it go
        // below its content.
        Element content = fw::ui::box(style().row().items_center().gap(GAP_PX).shrink(0).when(
                                          is_narrow_window, style().shrink(1).min_width(Len(0))))
                              .on_layout([widest_content](fw::ui::layout::Size size) {
                                  // The signal only grows: widths of 40, 55 and 48 leave it at 55.
                                  // A label that gets shorter, say after a change of language,
                                  // therefore does not narrow the buttons again.
                                  if (std::isfinite(size.width) && size.width > widest_content.get_untracked())
                                      widest_content.set(size.width);
                              });
        if (option.icon)
            content.child(icon_element(*option.icon, ICON_PX));
        auto label = std::move(option.label);
        // An option without a label function shows an empty text; calling an empty std::function
        // would throw.
        content.child(
            fw::ui::text([label] { return label ? label() : std::string(); })
                .style(
                    style().font_size(LABEL_FONT_PX).font_weight(LABEL_WEIGHT).one_line().shrink(1).min_width(Len(0))));
        // A flex basis of 0 with equal growth shares the track evenly whatever the labels hold.
        // The marker's arithmetic, inner width over option count, relies on that.
        Element button =
            fw::ui::box(
                style()
                    .flex(1, 1, Len(0))
                    .height(CHOICE_OPTION_HEIGHT_PX)
                    .row()
                    .items_center()
                    .justify(fw::ui::layout::Justify::Center)
                    .gap(GAP_PX)
                    .padding_x([] { return Len(is_narrow_window() ? NARROW_OPTION_PADDING_PX : OPTION_PADDING_PX); })
                    .min_width([widest_content] {
                        // All buttons read the same signal, so the widest content sets the minimum
                        // for each of them; in a narrow window the minimum is dropped so that they
                        // can fit.
                        return Len(is_narrow_window() ? 0.0f : widest_content.get() + MIN_WIDTH_EXTRA_PX);
                    })
                    .cursor(fw::ui::Cursor::Pointer)
                    .colour([is_current] {
                        return is_current() ? fw::ui::token("foreground") : fw::ui::token("muted-foreground");
                    })
                    .transition(entrance_transition("color", float(CHOICE_SLIDE_MS)))
                    .focus_visible(style().outline(FOCUS_RING_PX, fw::ui::token("ring"))))
                .class_name(CHOICE_OPTION_CLASS)
                .role(fw::ui::Role::Tab)
                .focusable(true)
                .selected(std::function<bool()>(is_current));
        button.child(content);
        track.child(on_press(button, [choose, value] { choose(value); }));
    }
    return track;
}

}  // namespace tolvex::kit
