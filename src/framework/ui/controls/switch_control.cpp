/*
 * Builds an on/off switch as a track box holding an absolutely placed knob box. The control keeps
 * no state of its own: the given value feeds both the track's selected state and the knob's
 * offset, and a press only reports the opposite value. The picture therefore changes only once the
 * caller's value does.
 */
#include "framework/ui/controls/switch_control.h"

#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"

namespace framework::ui {

namespace {

constexpr float TRACK_WIDTH_PX = 38.0f;
constexpr float TRACK_HEIGHT_PX = 22.0f;
constexpr float KNOB_PX = 18.0f;
constexpr float KNOB_INSET_PX = 2.0f;
// The knob's way between its two resting places, with the inset kept at both ends: 38 - 18 - 2 * 2
// = 16 px.
constexpr float TRAVEL_PX = TRACK_WIDTH_PX - KNOB_PX - 2 * KNOB_INSET_PX;
constexpr float MOVE_MS = 240.0f;

// The curve rises steeply and flattens out, so the movement starts fast and settles gently.
TransitionData slide(std::vector<std::string> properties) {
    TransitionData data;
    data.properties = std::move(properties);
    data.duration_ms = MOVE_MS;
    data.bezier[0] = 0.22f;
    data.bezier[1] = 1.0f;
    data.bezier[2] = 0.36f;
    data.bezier[3] = 1.0f;
    return data;
}

// Turns a bound or a fixed source into one callable form, so the code below need not tell them
// apart.
std::function<bool()> reader(const Source<bool>& source) {
    if (source.is_bound())
        return source.closure();
    return [fixed = source.fixed()] { return fixed; };
}

}  // namespace

Element switch_control(SwitchProps props) {
    const std::function<bool()> value = reader(props.value);
    const std::function<bool()> disabled = reader(props.disabled);
    Style track = style()
                      .size(TRACK_WIDTH_PX, TRACK_HEIGHT_PX)
                      .shrink(0)
                      .pill()
                      .background(token("input"))
                      .cursor(Cursor::Pointer)
                      .transition(slide({"colors"}))
                      .selected(style().background(token("primary")))
                      .disabled(style().opacity(0.45f));
    // Extended after the defaults, so that the caller's declarations go over them.
    track.extend(props.track_style);
    Style knob = style()
                     .absolute()
                     .left(KNOB_INSET_PX)
                     .top(KNOB_INSET_PX)
                     .size(KNOB_PX, KNOB_PX)
                     .pill()
                     .background(token("background"))
                     .shadow_preset("sm")
                     .transition(slide({"transform"}))
                     .translate_x([value] { return value() ? TRAVEL_PX : 0.0f; });
    knob.extend(props.knob_style);

    Element element = box(track)
                          .role(Role::Switch)
                          .label(props.label)
                          .focusable(true)
                          .selected([value] { return value(); })
                          .disabled([disabled] { return disabled(); })
                          .test_id("switch")
                          .child(box(knob).test_id("switch-knob"));
    auto on_change = props.on_change;
    element.on<PressEvent>([value, disabled, on_change](const PressEvent&) {
        // Both values are read at the moment of the press, not when the switch was built.
        if (disabled() || !on_change)
            return;
        on_change(!value());
    });
    return element;
}

}  // namespace framework::ui
