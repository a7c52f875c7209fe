#include "kit/slider/slider.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvex::kit {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float THUMB_FADE_MS = 180.0f;
constexpr float FILL_GRADIENT_DEGREES = 90.0f;  // left to right: the end colour sits at the fill's end

fw::ui::LinearGradient fill_gradient() {
    return fw::ui::LinearGradient{
        fw::ui::GradientDirection::angle(FILL_GRADIENT_DEGREES),
        {{fw::ui::token("brand-from", "primary"), std::nullopt}, {fw::ui::token("brand-to", "primary"), std::nullopt}}};
}

fw::ui::TransitionData thumb_fade() {
    fw::ui::TransitionData fade;
    fade.properties = {"opacity"};
    fade.duration_ms = THUMB_FADE_MS;
    return fade;
}

// The track and its fill. The fill keeps the whole track's length and is shifted left by what is not
// filled, so a change of value moves it without resizing anything (no layout while playing or dragging).
Element track(float track_len, const fw::ui::animation::AnimatedValue& fill) {
    Element bar = fw::ui::box(style()
                                  .height(fw::ui::percent(100))
                                  .width(track_len)
                                  .shrink(0)
                                  .pill()
                                  .gradient(fill_gradient())
                                  .translate_x(-track_len))
                      .class_name(SLIDER_FILL_CLASS)
                      .animated(fw::ui::AnimatedProperty::TranslateX, fill);
    return fw::ui::box(
               style().height(SLIDER_TRACK_HEIGHT_PX).pill().background(fw::ui::token("muted")).overflow_hidden())
        .class_name(SLIDER_TRACK_CLASS)
        .child(bar);
}

// The thumb's centre stands at the fill's end: it sits half its size left of the track's start and moves
// by the same value. The root centres it vertically (a placed child without vertical insets).
Element thumb(const fw::ui::animation::AnimatedValue& fill, const reactive::Signal<bool>& dragging) {
    return fw::ui::box(style()
                           .absolute()
                           .left(-SLIDER_THUMB_PX / 2)
                           .size(SLIDER_THUMB_PX, SLIDER_THUMB_PX)
                           .pill()
                           .background(fw::ui::token("foreground"))
                           .shadow_preset("md")
                           .opacity(0.0f)
                           .transition(thumb_fade())
                           .group_hover(style().opacity(1.0f))
                           .when([dragging] { return dragging.get(); }, style().opacity(1.0f)))
        .class_name(SLIDER_THUMB_CLASS)
        .animated(fw::ui::AnimatedProperty::TranslateX, fill);
}

}  // namespace

float slider_track_length(float width) {
    return std::isfinite(width) ? std::max(width, 1.0f) : 1.0f;
}

float slider_fraction_at(float x, float track_length) {
    if (!std::isfinite(x))
        return 0.0f;
    return std::min(1.0f, std::max(0.0f, x / slider_track_length(track_length)));
}

Element slider(const SliderProps& props, const SliderSource& source) {
    const float track_len = slider_track_length(props.width);
    const reactive::Signal<bool> dragging = reactive::create_signal(false);
    const float initial = reactive::untrack([&] { return source.initial_fraction(); });
    const fw::ui::animation::AnimatedValue fill =
        fw::ui::animation::create_animated_value(std::isfinite(initial) ? track_len * initial : 0.0f);
    const auto commit = source.commit;

    // Follows the store while no drag runs. It reads both sources on every run, so the end of a drag
    // brings the store's value back even when the commit changed nothing (no duration known yet).
    (void)reactive::create_effect([dragging, fill, track_len, live = source.live_fraction] {
        const bool is_dragging = dragging.get();
        const float fraction = live();
        if (!is_dragging && std::isfinite(fraction))
            fill.set(track_len * fraction);
    });

    Element root = fw::ui::box(style()
                                   .height(SLIDER_HEIGHT_PX)
                                   .column()
                                   .justify(fw::ui::layout::Justify::Center)
                                   .cursor(fw::ui::Cursor::Pointer))
                       .class_name(SLIDER_CLASS)
                       .role(fw::ui::Role::Adjustable)
                       .group();
    if (props.label)
        root.label(*props.label);

    // A click commits where it landed; the fill moves when the store answers, not before.
    root.on<fw::ui::PressEvent>([commit, track_len](const fw::ui::PressEvent& event) {
        if (event.kind != 0)
            return;
        commit(slider_fraction_at(event.x, track_len));
    });
    root.apply(fw::ui::on_pan({
        .start = [dragging](const fw::ui::PanEvent&) { dragging.set(true); },
        .move = {},
        // The end of the drag: released (with a position) or cancelled (the window lost the pointer, or the
        // slider went away). A cancelled drag commits where the fill was left, the last position the user
        // saw, instead of jumping to the start.
        .end =
            [dragging, fill, commit, track_len](const fw::ui::PanEvent& event) {
                const float fraction = event.has_position ? slider_fraction_at(event.x, track_len)
                                                          : slider_fraction_at(fill.current(), track_len);
                reactive::batch([&] {
                    fill.set(track_len * fraction);
                    dragging.set(false);
                    commit(fraction);
                });
            },
    }));
    root.apply(fw::ui::bind_pan(fw::ui::PanAxis::Horizontal, fill, 0.0f, track_len));
    root.child(track(track_len, fill)).child(thumb(fill, dragging));
    return root;
}

void store_slider_width(const reactive::Signal<float>& width, fw::ui::layout::Size size) {
    if (std::isfinite(size.width))
        width.set(std::round(size.width));
}

Element slider_host(const fw::ui::Style& host_style, std::string label, SliderSource source) {
    const reactive::Signal<float> width = reactive::create_signal(0.0f);
    const auto shared_label = std::make_shared<const std::string>(std::move(label));
    Element host = fw::ui::box(style().height(SLIDER_HEIGHT_PX).column().justify(fw::ui::layout::Justify::Center))
                       .style(host_style)
                       .on_layout([width](fw::ui::layout::Size size) { store_slider_width(width, size); });
    host.child(fw::ui::reactive_child<float>([width] { return width.get(); },
                                             [shared_label, source = std::move(source)](const float& w) {
                                                 return fw::ui::Built(slider({shared_label, w}, source));
                                             }));
    return host;
}

}  // namespace tolvex::kit
