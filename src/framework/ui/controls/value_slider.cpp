/*
 * Builds a horizontal slider whose thumb and filled range both follow one shown value: the dragged
 * one during a drag, else the caller's. Pointer positions become values through the row's last
 * laid-out width, and keys step from the caller's value. Every choice is snapped to the step
 * before it is reported. The dragged value is the only choice kept here, and it is dropped on
 * release, so the caller's state decides what stays.
 */
#include "framework/ui/controls/value_slider.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/gestures.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace framework::ui {

namespace {

constexpr float HEIGHT_PX = 28.0f;
constexpr float TRACK_PX = 10.0f;
constexpr float THUMB_PX = 20.0f;
constexpr float PAGE_STEPS = 10.0f;

// Rounds to the nearest step counted from min, then clamps. With min 0, max 10 and step 4, 9 gives
// 8, while 10 rounds up to 12 and is clamped to 10, so max can be reached even when it is off the
// step grid. A value that is not finite gives min, and a step of zero or less counts as 1.
float snapped(float value, const ValueSliderProps& props) {
    if (!std::isfinite(value))
        return props.min;
    const float step = props.step > 0 ? props.step : 1.0f;
    const float steps = std::round((value - props.min) / step);
    // std::clamp needs its lower bound first, so the bounds are ordered here in case min is above
    // max.
    return std::clamp(props.min + steps * step, std::min(props.min, props.max), std::max(props.min, props.max));
}

// The share of the range for drawing, without snapping: a caller's value between steps is drawn
// where it is. The negated test also catches a NaN span, and an empty range gives 0 instead of a
// division by zero.
float fraction_of(float value, const ValueSliderProps& props) {
    const float span = props.max - props.min;
    if (!std::isfinite(value) || !(span > 0))
        return 0.0f;
    return std::clamp((value - props.min) / span, 0.0f, 1.0f);
}

}  // namespace

// With the default range, x 51 on a width of 200 gives 25.5, which snaps to 26. Clamping the
// fraction holds a drag past either end at that end.
float slider_value_at(float x, float width, const ValueSliderProps& props) {
    if (!std::isfinite(x) || !(width > 0))
        return snapped(props.min, props);
    return snapped(props.min + std::clamp(x / width, 0.0f, 1.0f) * (props.max - props.min), props);
}

Element value_slider(ValueSliderProps given) {
    // One shared, constant copy serves all the closures below, which outlive this call.
    const auto props = std::make_shared<const ValueSliderProps>(std::move(given));
    const reactive::Signal<float> width = reactive::create_signal(0.0f);
    // The value shown while a drag runs; none follows the caller's value.
    const reactive::Signal<std::optional<float>> dragged = reactive::create_signal(std::optional<float>());
    // While a value is held the caller's is not read, so a late or refused update cannot pull the
    // thumb from under the pointer.
    const auto shown = [props, dragged] {
        const std::optional<float> held = dragged.get();
        return held ? *held : props->value();
    };
    const auto report = [props](float value, SliderPhase phase) {
        if (props->on_change)
            props->on_change(value, phase);
    };

    Element range =
        box(style().absolute().top(0).bottom(0).left(0).pill().background(token("primary"))).style(props->range_style);
    range.style(style().width([props, shown] { return Len(percent(fraction_of(shown(), *props) * 100.0f)); }));
    Element track = box(style().height(TRACK_PX).pill().background(token("muted")).overflow_hidden())
                        .style(props->track_style)
                        .child(range);
    Element thumb = box(style()
                            .absolute()
                            .size(THUMB_PX, THUMB_PX)
                            .pill()
                            .background(token("card"))
                            .border(2, ColourValue(Rgba{1, 1, 1, 1}))
                            .shadow_preset("md"))
                        .style(props->thumb_style)
                        .class_name(VALUE_SLIDER_THUMB_CLASS);
    // Half the thumb is taken off to centre it on the value: at 25 % of 200 px the left edge is 40
    // and the centre 50. Reading the width tracked moves the thumb when the row is resized.
    thumb.style(
        style().left([props, shown, width] { return Len(fraction_of(shown(), *props) * width.get() - THUMB_PX / 2); }));

    Element root = box(style().height(HEIGHT_PX).column().justify(layout::Justify::Center).cursor(Cursor::Pointer))
                       .style(props->root_style)
                       .class_name(VALUE_SLIDER_CLASS)
                       .role(Role::Adjustable)
                       .focusable()
                       .label(props->label)
                       .on_layout([width](layout::Size size) {
                           if (std::isfinite(size.width))
                               width.set(size.width);
                       });
    root.on<PressEvent>([props, width, report](const PressEvent& event) {
        if (event.kind != 0)
            return;
        report(slider_value_at(event.x, width.get_untracked(), *props), SliderPhase::Final);
    });
    root.apply(on_pan({
        .start =
            [props, width, dragged, report](const PanEvent& event) {
                const float value = slider_value_at(event.x, width.get_untracked(), *props);
                dragged.set(value);
                report(value, SliderPhase::Live);
            },
        .move =
            [props, width, dragged, report](const PanEvent& event) {
                const float value = slider_value_at(event.x, width.get_untracked(), *props);
                // Many pointer moves snap to the same step; only a changed value is stored and
                // reported.
                if (dragged.get_untracked() == value)
                    return;
                dragged.set(value);
                report(value, SliderPhase::Live);
            },
        .end =
            [props, width, dragged, report](const PanEvent& event) {
                // An end without a position falls back to the last dragged value, or to the
                // caller's if none is held.
                const float value = event.has_position ? slider_value_at(event.x, width.get_untracked(), *props)
                                                       : dragged.get_untracked().value_or(props->value());
                // Batched so that dropping the held value and the caller's write take effect
                // together; otherwise the thumb could jump back to the old value in between.
                reactive::batch([&] {
                    dragged.set(std::nullopt);
                    report(value, SliderPhase::Final);
                });
            },
    }));
    root.on<KeyEvent>([props, report](const KeyEvent& event) {
        // Key combinations are left unconsumed for other handlers.
        if (event.modifiers.any())
            return;
        const float now = reactive::untrack([&] { return props->value(); });
        const float step = props->step > 0 ? props->step : 1.0f;
        float next = now;
        if (event.key == "arrowleft" || event.key == "arrowdown")
            next = now - step;
        else if (event.key == "arrowright" || event.key == "arrowup")
            next = now + step;
        else if (event.key == "pagedown")
            next = now - step * PAGE_STEPS;
        else if (event.key == "pageup")
            next = now + step * PAGE_STEPS;
        else if (event.key == "home")
            next = props->min;
        else if (event.key == "end")
            next = props->max;
        else
            return;
        // Reached only for the keys handled above; other keys have already returned unconsumed.
        event.consume();
        // Snapping also keeps steps inside the range: with the defaults, Page Up from 95 makes 105
        // and reports 100.
        report(snapped(next, *props), SliderPhase::Final);
    });
    // The thumb is a child of the row, not of the track, whose hidden overflow would cut it off.
    return root.child(track).child(thumb);
}

}  // namespace framework::ui
