#include "kit/slider/slider.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace tolvex::kit {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float THUMB_FADE_MS = 180.0f;
constexpr float FILL_GRADIENT_DEGREES = 90.0f;  // left to right: the end colour sits at the fill's end
constexpr float FOCUS_RING_PX = 2.0f;
constexpr float FOCUS_RING_OFFSET_PX = 2.0f;
constexpr double PERCENT = 100.0;

// The fraction a key moves to from `now` (an arrow by `step`), or none for a key the slider leaves alone.
std::optional<float> fraction_after_key(std::string_view key, float now, float step) {
    if (key == "arrowleft" || key == "arrowdown")
        return std::max(0.0f, now - step);
    if (key == "arrowright" || key == "arrowup")
        return std::min(1.0f, now + step);
    if (key == "pagedown")
        return std::max(0.0f, now - SLIDER_PAGE_STEP);
    if (key == "pageup")
        return std::min(1.0f, now + SLIDER_PAGE_STEP);
    if (key == "home")
        return 0.0f;
    if (key == "end")
        return 1.0f;
    return std::nullopt;
}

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

// An arrow key's step as a fraction: the reading's step over its range, else SLIDER_KEY_STEP.
float key_step(const std::optional<SliderReading>& reading) {
    if (!reading)
        return SLIDER_KEY_STEP;
    const fw::ui::AccessibleValue value = reactive::untrack([&] { return reading->value(); });
    const double range = value.maximum - value.minimum;
    const double step = value.step / range;
    return std::isfinite(step) && step > 0 && range > 0 ? float(std::min(step, 1.0)) : SLIDER_KEY_STEP;
}

}  // namespace

void expose_fraction_as_percent(Element& element, std::function<float()> live, std::function<void(float)> commit,
                                float step) {
    element.accessible_value([live = std::move(live), step] {
        const float fraction = live();
        return fw::ui::AccessibleValue{
            .value = std::isfinite(fraction) ? std::round(std::clamp(fraction, 0.0f, 1.0f) * PERCENT) : 0.0,
            .minimum = 0.0,
            .maximum = PERCENT,
            .step = step * PERCENT,
        };
    });
    element.on<fw::ui::SetValueRequest>([commit = std::move(commit)](const fw::ui::SetValueRequest& request) {
        if (std::isfinite(request.value))
            commit(float(std::clamp(request.value / PERCENT, 0.0, 1.0)));
    });
}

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

    Element root =
        fw::ui::box(style()
                        .height(SLIDER_HEIGHT_PX)
                        .column()
                        .justify(fw::ui::layout::Justify::Center)
                        .cursor(fw::ui::Cursor::Pointer)
                        .radius(SLIDER_HEIGHT_PX / 2)
                        .focus_visible(style().outline(FOCUS_RING_PX, fw::ui::token("ring"), FOCUS_RING_OFFSET_PX)))
            .class_name(SLIDER_CLASS)
            .role(fw::ui::Role::Adjustable)
            .focusable()
            .group();
    if (props.label)
        root.label(*props.label);
    const fw::ui::ElementId root_id = root.id();

    // Follows the store while no drag runs. It reads both sources on every run, so the end of a drag
    // brings the store's value back even when the commit changed nothing (no duration known yet).
    (void)reactive::create_effect([dragging, fill, track_len, root_id, live = source.live_fraction] {
        const bool is_dragging = dragging.get();
        const float fraction = live();
        if (!is_dragging && std::isfinite(fraction)) {
            fill.set(track_len * fraction);
            fw::ui::notify_accessible_value(root_id);
        }
    });

    const auto live = source.live_fraction;
    const auto reading = source.reading;
    if (reading) {
        root.accessible_value(reading->value);
        root.on<fw::ui::SetValueRequest>([set = reading->set](const fw::ui::SetValueRequest& request) {
            if (std::isfinite(request.value))
                set(request.value);
        });
    } else {
        expose_fraction_as_percent(root, live, commit, SLIDER_KEY_STEP);
    }
    root.on<fw::ui::KeyEvent>([commit, live, reading](const fw::ui::KeyEvent& event) {
        if (event.modifiers.any())
            return;
        const float now = reactive::untrack([&] { return live(); });
        if (const auto next = fraction_after_key(event.key, std::isfinite(now) ? now : 0.0f, key_step(reading))) {
            event.consume();
            commit(*next);
        }
    });

    // A click commits where it landed; the fill moves when the store answers, not before.
    root.on<fw::ui::PressEvent>([commit, track_len](const fw::ui::PressEvent& event) {
        if (event.kind != 0)
            return;
        commit(slider_fraction_at(event.x, track_len));
    });
    root.apply(fw::ui::on_pan({
        // The fill jumps to where the press was, and the pan moves it on from there: the thumb stays under
        // the pointer wherever on the bar the drag began.
        .start =
            [dragging, fill, track_len](const fw::ui::PanEvent& event) {
                const float pressed_at = event.x - event.translation_x;
                reactive::batch([&] {
                    fill.set(track_len * slider_fraction_at(pressed_at, track_len));
                    dragging.set(true);
                });
            },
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
