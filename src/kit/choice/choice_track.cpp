/*
 * Makes the track and the marker that segmented strips share. The two work together through the
 * caller's `inner_width` signal, which must be the same one for both: the track's layout writes
 * it, and the marker takes its width and target position from it. Before the first layout has
 * reported a width, a signal that starts at 0 leaves the marker without width at offset 0.
 */
#include "kit/choice/choice_track.h"

#include "framework/reactive/effect.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/theme/theme_state.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace tolvex::kit {

namespace {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

constexpr float MARKER_RADIUS_INSET_PX = 2.0f;

// With a "radius-sm" of 6 the track gets corners of 6 px and the marker, which lies inside it,
// corners of 4 px.
float radius_sm() {
    return fw::ui::theme_number("radius-sm").value_or(DEFAULT_RADIUS_SM_PX);
}

}  // namespace

Element choice_track(fw::reactive::Signal<float> inner_width) {
    return fw::ui::box(style().row().padding(CHOICE_TRACK_PADDING_PX).background(fw::ui::token("muted")).radius([] {
               return fw::ui::RadiusValue(radius_sm());
           }))
        .role(fw::ui::Role::TabList)
        .on_layout([inner_width](fw::ui::layout::Size size) {
            if (!std::isfinite(size.width))
                return;
            // The measured width includes the padding on both sides: 306 gives 300. A track
            // narrower than its 6 px of padding gives 0 and not a negative width.
            const float inner = std::max(0.0f, size.width - 2 * CHOICE_TRACK_PADDING_PX);
            // Setting the signal only on a real change keeps repeated layouts of the same width
            // from restarting the marker's effect.
            if (inner_width.get_untracked() != inner)
                inner_width.set(inner);
        });
}

Element choice_marker(std::function<std::size_t()> index, std::size_t count, fw::reactive::Signal<float> inner_width) {
    const float options = float(std::max<std::size_t>(count, 1));
    const auto placed = std::make_shared<bool>(false);
    const fw::ui::animation::AnimatedValue offset = fw::ui::animation::create_animated_value(0.0f);
    // The marker glides to the current option once it has been placed with a known width, and jumps before
    // that or while motion is reduced.
    (void)fw::reactive::create_effect([index, options, inner_width, placed, offset] {
        // Index and width are both read before the branch, so the effect follows both on either
        // path. Index 1 of 3 options in 300 px gives 100.
        const float target = float(index()) * inner_width.get() / options;
        if (*placed && !reduced_motion()) {
            (void)offset.tween(target, std::chrono::milliseconds(CHOICE_SLIDE_MS), entrance_easing());
            return;
        }
        // A run at width 0 does not count as placed. The effect first sets 0; when layout reports
        // 300, index 2 of 3 jumps to 200 and `placed` turns true; a later change to index 0 glides
        // back to 0.
        offset.set(target);
        *placed = inner_width.get_untracked() > 0.0f;
    });
    // `left` stands at the padding edge and the animated translation is added to it, so `offset`
    // is measured from the inside of the track.
    return fw::ui::box(style()
                           .absolute()
                           .top(CHOICE_TRACK_PADDING_PX)
                           .bottom(CHOICE_TRACK_PADDING_PX)
                           .left(CHOICE_TRACK_PADDING_PX)
                           .width([inner_width, options] { return Len(inner_width.get() / options); })
                           .radius([] { return fw::ui::RadiusValue(radius_sm() - MARKER_RADIUS_INSET_PX); })
                           .background(fw::ui::token("card"))
                           .shadow_preset("sm"))
        .class_name(CHOICE_MARKER_CLASS)
        .animated(fw::ui::AnimatedProperty::TranslateX, offset);
}

}  // namespace tolvex::kit
