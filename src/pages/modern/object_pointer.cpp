/*
 * Turns pointer, drag, hover and context-menu events into changes on engine records, script events
 * and queued player requests. object_pointer_behaviour attaches the listeners; each converts its
 * event, reaches the engine through a host-state callback and leaves the work to functions that
 * take the engine directly. Press and release are paired by the record's dragging flag: a left
 * press sets it, a release reads and clears it, and leaving the object clears it too. Script
 * events may remove objects, so a record is finished with before an event is raised, or looked up
 * again afterwards.
 */
#include "pages/modern/object_pointer.h"

#include "framework/ui/input/pointer_router.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/page_update.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/standard_actions.h"
#include "wal/maki/value/maki_value.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace tolvex::pages::modern {

namespace engine = wal::engine;
using framework::ui::HoverEvent;
using framework::ui::PanEvent;
using framework::ui::PointerEvent;
using wal::maki::MakiValue;

namespace {

// The three overloads differ only in what the script receives: nothing, one integer, or x then y.
// The result of the run is dropped, so callers carry on the same way whatever it was.
void raise_event(engine::SkinEngine& skin, std::uint32_t object, std::string_view event) {
    (void)engine::run_maki_event(skin, object, event, {});
}

void raise_event(engine::SkinEngine& skin, std::uint32_t object, std::string_view event, std::int32_t value) {
    const std::array<MakiValue, 1> args{MakiValue::from_int(value)};
    (void)engine::run_maki_event(skin, object, event, args);
}

void raise_event(engine::SkinEngine& skin, std::uint32_t object, std::string_view event, std::int32_t x,
                 std::int32_t y) {
    const std::array<MakiValue, 2> args{MakiValue::from_int(x), MakiValue::from_int(y)};
    (void)engine::run_maki_event(skin, object, event, args);
}

std::int32_t saturate_to_int(double value) {
    // NaN must be caught first: clamp would pass it through, and converting it to an integer is
    // undefined. Both limits are exact in a double, so the final cast stays in range: -2.7 gives
    // -2 and 3e9 gives 2147483647.
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), low, high));
}

// Runs f on the engine when the host state is free, then the update step either way.
template <class F>
void with_engine_then_update(F&& f) {
    (void)with_host_state([&](ModernHostState& state) { f(state.engine); });
    // This runs after the callback has returned, so the update step doesn't start inside f's use
    // of the state.
    modern_page_wiring();
}

// A double press on an object: its double-click event, then its "dblclickaction" when it has one. The
// action may carry its parameter after a ";"; otherwise "dblclickparam" gives it.
void object_double_press(engine::SkinEngine& skin, std::uint32_t object, std::int32_t x, std::int32_t y) {
    // The event goes first and the record is looked up after it, because the script may have
    // removed the object; in that case no action runs.
    raise_event(skin, object, "onLeftButtonDblClk", x, y);
    const engine::GuiRecord* record = engine::gui_record(skin, object);
    if (!record)
        return;
    // The text is copied out of the record, so the strings passed on don't depend on the record
    // while the action changes the engine.
    const std::string text(engine::attr_text(record->params, "dblclickaction"));
    if (text.empty())
        return;
    std::string action = text;
    std::string param;
    // Only the first ";" splits: "a;b;c" gives action "a" and parameter "b;c". With "a;" the
    // parameter is empty and "dblclickparam" is not consulted.
    if (const auto cut = text.find(';'); cut != std::string::npos) {
        action = text.substr(0, cut);
        param = text.substr(cut + 1);
    } else {
        param = std::string(engine::attr_text(record->params, "dblclickparam"));
    }
    engine::run_standard_action(skin, object, action, param);
}

// Queues the request a slider's action names for its new value and keeps the last snapshot in step with
// the volume, balance and bands it sets.
void slider_request(engine::SkinEngine& skin, const engine::ParamList& params, std::int32_t value, SliderStep step) {
    // The name is compared without regard to ASCII case. A name that matches no branch queues
    // nothing, and neither does a seek while the slider is still moving.
    const std::string action = wal::maki::ascii_lower(engine::attr_text(params, "action"));
    auto& pending = skin.pending_actions;
    if (action == "volume") {
        // The snapshot is changed at once because the request is only queued here; code reading it
        // before the request is carried out already sees the new volume.
        skin.last_player.volume = value;
        engine::queue_engine_action(pending,
                                    engine::EngineAction::with_value(engine::EngineActionKind::SetVolume, value));
    } else if (action == "pan") {
        skin.last_player.pan = value;
        engine::queue_engine_action(pending, engine::EngineAction::with_value(engine::EngineActionKind::SetPan, value));
    } else if (action == "eq_band") {
        const std::string_view param = engine::attr_text(params, "param");
        if (wal::maki::ascii_lower(param) == "preamp") {
            // Bands are numbered from 1 in the parameter and from 0 in the snapshot and the
            // request, so "3" writes index 2. Text that is no number, or lies outside 1 to 10, is
            // ignored, which also keeps the array index in bounds.
            engine::queue_engine_action(pending,
                                        engine::EngineAction::with_value(engine::EngineActionKind::SetEqPreamp, value));
        } else if (const auto band = wal::maki::parse_int_text(param); band && *band >= 1 && *band <= 10) {
            skin.last_player.eq_bands[std::size_t(*band - 1)] = value;
            engine::queue_engine_action(pending, engine::EngineAction::eq_band(std::uint64_t(*band - 1), value));
        }
    } else if (action == "eq_preamp") {
        engine::queue_engine_action(pending,
                                    engine::EngineAction::with_value(engine::EngineActionKind::SetEqPreamp, value));
    } else if (action == "seek" && step == SliderStep::Final) {
        // The value is a share of the track out of 65535, and a negative length counts as 0. The
        // product needs 64 bits: 200000 ms at value 32768 is 6553600000 before the division, which
        // gives 100001 ms.
        const std::int64_t length = std::max<std::int64_t>(skin.last_player.length_ms, 0);
        const std::int64_t ms = length * std::int64_t(value) / 65535;
        engine::queue_engine_action(pending,
                                    engine::EngineAction::with_value(engine::EngineActionKind::Seek, std::int32_t(ms)));
    }
}

// Counts presses in a row on one element the way the pointer router does for whole presses: a press
// close to the last one in time and place continues the count.
struct PressCounter {
    // Time and place of the previous press, in window coordinates; a count of 0 means there has
    // been none yet.
    double last_time_ms = 0;
    float last_x = 0;
    float last_y = 0;
    int count = 0;

    int next(const PointerEvent& event) {
        const float dx = event.window_x - last_x;
        const float dy = event.window_y - last_y;
        // The count test keeps the first press from being measured against the zero defaults. Each
        // press is compared with the one just before it, not with the first of the series, so a
        // quick run counts 1, 2, 3 and onward.
        const bool continues = count > 0 && event.time_ms - last_time_ms <= framework::ui::MULTI_PRESS_MS &&
                               std::sqrt(dx * dx + dy * dy) <= framework::ui::MULTI_PRESS_DISTANCE_PX;
        count = continues ? count + 1 : 1;
        last_time_ms = event.time_ms;
        last_x = event.window_x;
        last_y = event.window_y;
        return count;
    }
};

}  // namespace

std::int32_t window_coordinate(float value) {
    return saturate_to_int(double(value));
}

ReleasePlace release_place(const wal::views::ObjectView& view, float local_x, float local_y) {
    // The right and bottom edges are excluded: with a width of 20, x 19.9 is inside and 20 is
    // outside. An empty rectangle contains no point.
    const bool inside =
        local_x >= 0.0f && local_x < float(view.rect.w) && local_y >= 0.0f && local_y < float(view.rect.h);
    return inside ? ReleasePlace::Inside : ReleasePlace::Outside;
}

void object_button_down(engine::SkinEngine& skin, std::uint32_t object, engine::MouseButton button, std::int32_t x,
                        std::int32_t y) {
    // The position is stored before the event is raised, so a script that asks for it during the
    // event gets this press's place.
    skin.mouse_x = x;
    skin.mouse_y = y;
    // Without a record the position is still stored and the event still raised. A record with no
    // layout leaves the previous mouse layout in place.
    if (engine::GuiRecord* record = engine::gui_record(skin, object)) {
        if (record->layout)
            skin.mouse_layout = record->layout;
        if (button == engine::MouseButton::Left)
            record->dragging = true;
    }
    engine::mark_changed(skin, object);
    raise_event(skin, object, button == engine::MouseButton::Right ? "onRightButtonDown" : "onLeftButtonDown", x, y);
}

void object_button_up(engine::SkinEngine& skin, std::uint32_t object, engine::MouseButton button, std::int32_t x,
                      std::int32_t y, ReleasePlace place) {
    skin.mouse_x = x;
    skin.mouse_y = y;
    bool was_pressed = false;
    // The flag is read and cleared before the script runs, so the click test below uses the state
    // from before the event.
    if (engine::GuiRecord* record = engine::gui_record(skin, object))
        was_pressed = std::exchange(record->dragging, false);
    engine::mark_changed(skin, object);
    raise_event(skin, object, button == engine::MouseButton::Right ? "onRightButtonUp" : "onLeftButtonUp", x, y);
    // A left click needs both a recorded press and a release inside; a right click needs only the
    // release inside. The object is passed by number because the event above may have invalidated
    // its record.
    if (place == ReleasePlace::Inside && (was_pressed || button == engine::MouseButton::Right))
        engine::activate_object(skin, object, button);
}

std::optional<std::int64_t> slider_pointer_offset(const engine::SkinEngine& skin, std::uint32_t object, float local_x,
                                                  float local_y) {
    const engine::GuiRecord* record = engine::gui_record(skin, object);
    if (!record)
        return std::nullopt;
    // Worked example, horizontal: range 0 to 255, width 110, thumb 10 wide, pointer at x 30. The
    // fraction is (30 - 5) / 100 = 0.25, the offset 63.75, rounded to 64.
    const auto [low, high] = engine::slider_value_range(record->params);
    float thumb_w = 0;
    float thumb_h = 0;
    // Without a thumb bitmap the thumb size stays 0 and the pointer maps over the full length of
    // the slider.
    if (const auto thumb = engine::find_param_value("thumb", record->params); thumb && skin.skin)
        if (const auto size = skin.skin->bitmap_size(*thumb)) {
            thumb_w = float(size->w);
            thumb_h = float(size->h);
        }
    const float w = float(record->rect.w);
    const float h = float(record->rect.h);
    float fraction = 0;
    if (engine::attr_vertical(record->params)) {
        // The divisor is at least 1, so a thumb as long as the slider doesn't divide by zero. The
        // order of the max arguments matters: when t is NaN the comparison fails and 0 is kept.
        const float t = (local_y - 0.5f * thumb_h) / std::max(h - thumb_h, 1.0f);
        fraction = 1.0f - std::min(1.0f, std::max(0.0f, t));
    } else {
        const float t = (local_x - 0.5f * thumb_w) / std::max(w - thumb_w, 1.0f);
        fraction = std::min(1.0f, std::max(0.0f, t));
    }
    // The bounds are subtracted as doubles because their difference can overflow 32 bits. A range
    // whose low end is the larger number gives a negative offset, which still leads towards the
    // high end.
    const float offset = float(double(high) - double(low)) * fraction;
    // In 64 bits: a slider over the whole 32-bit range reaches its far end (high − low exceeds 32 bits).
    const float rounded = std::round(offset);
    return std::isnan(rounded) ? 0 : std::int64_t(std::clamp(double(rounded), -9.0e18, 9.0e18));
}

void apply_slider_offset(engine::SkinEngine& skin, std::uint32_t object, std::int64_t offset, SliderStep step) {
    engine::GuiRecord* record = engine::gui_record(skin, object);
    if (!record)
        return;
    const auto [low, high] = engine::slider_value_range(record->params);
    const std::int64_t wanted = std::int64_t(low) + offset;
    // The two ends are sorted first because clamp requires its lower bound not to exceed the upper
    // one, and a range may run backwards. With -100 to 100, an offset of 250 makes 150 and is cut
    // to 100.
    const std::int32_t value = std::int32_t(std::clamp<std::int64_t>(wanted, std::min(low, high), std::max(low, high)));
    record->position = value;
    engine::mark_changed(skin, object);
    // The events may delete the object or grow the table: nothing below reads the record again.
    const engine::ParamList params = record->params;
    raise_event(skin, object, "onSetPosition", value);
    // The request carries the value computed here, so a script that moves the slider during
    // onSetPosition doesn't change what is queued.
    slider_request(skin, params, value, step);
    if (step == SliderStep::Final)
        raise_event(skin, object, "onSetFinalPosition", value);
}

void set_slider_from_pointer(std::uint32_t object, float local_x, float local_y, SliderStep step) {
    std::optional<std::int64_t> offset;
    {
        // The shared borrow lives only in this block; it must end before with_host_state below
        // takes the state for changing. If the state is busy or empty the offset stays unset and
        // only the update step runs.
        auto shared = modern_host().try_borrow();
        if (shared && **shared) {
            offset = slider_pointer_offset((**shared)->engine, object, local_x, local_y);
            if (!offset)
                return;
        }
    }
    if (offset)
        (void)with_host_state(
            [&](ModernHostState& state) { apply_slider_offset(state.engine, object, *offset, step); });
    modern_page_wiring();
}

PointerListener object_press_handler(std::uint32_t object) {
    // The counter is held by a shared pointer so that copies of the listener go on with one count.
    auto counter = std::make_shared<PressCounter>();
    return [object, counter](const PointerEvent& event) {
        if (event.phase != PointerEvent::Phase::Down)
            return;
        const int clicks = counter->next(event);
        const std::int32_t x = window_coordinate(event.window_x);
        const std::int32_t y = window_coordinate(event.window_y);
        with_engine_then_update([&](engine::SkinEngine& skin) {
            // Second and later presses in a row raise the double press instead of the button down.
            // They don't set the pressed flag, so the release that follows raises its up event
            // without activating the object.
            if (clicks <= 1)
                object_button_down(skin, object, engine::MouseButton::Left, x, y);
            else
                object_double_press(skin, object, x, y);
        });
    };
}

PointerListener object_release_handler(std::uint32_t object, ObjectViewSignal view) {
    return [object, view](const PointerEvent& event) {
        if (event.phase != PointerEvent::Phase::Up && event.phase != PointerEvent::Phase::Cancel)
            return;
        // A cancelled sequence (the window lost the pointer) ends the press without a click.
        const ReleasePlace place = event.phase == PointerEvent::Phase::Up
                                       ? view.with_untracked([&](const wal::views::ObjectView& v) {
                                             return release_place(v, event.x, event.y);
                                         })
                                       : ReleasePlace::Outside;
        const std::int32_t x = window_coordinate(event.window_x);
        const std::int32_t y = window_coordinate(event.window_y);
        with_engine_then_update(
            [&](engine::SkinEngine& skin) { object_button_up(skin, object, engine::MouseButton::Left, x, y, place); });
    };
}

PanListener slider_press_handler(std::uint32_t object) {
    return [object](const PanEvent& event) {
        const std::int32_t x = window_coordinate(event.window_x);
        const std::int32_t y = window_coordinate(event.window_y);
        // The button down and its update step finish before the position is set, so scripts get
        // onLeftButtonDown ahead of onSetPosition. The press alone already moves the slider to the
        // pointer.
        with_engine_then_update(
            [&](engine::SkinEngine& skin) { object_button_down(skin, object, engine::MouseButton::Left, x, y); });
        set_slider_from_pointer(object, event.x, event.y, SliderStep::Moving);
    };
}

PanListener slider_drag_handler(std::uint32_t object) {
    return [object](const PanEvent& event) { set_slider_from_pointer(object, event.x, event.y, SliderStep::Moving); };
}

PanListener slider_release_handler(std::uint32_t object, ObjectViewSignal view) {
    return [object, view](const PanEvent& event) {
        // A drag that ends without a position was cancelled: the slider keeps its value and seeks nothing.
        ReleasePlace place = ReleasePlace::Outside;
        if (event.has_position && event.phase != PanEvent::Phase::Cancel) {
            // The final value is applied before the button comes up, so onSetFinalPosition
            // precedes onLeftButtonUp. A cancelled drag skips this but still reaches the button up
            // below, which clears the pressed flag.
            set_slider_from_pointer(object, event.x, event.y, SliderStep::Final);
            place = view.with_untracked(
                [&](const wal::views::ObjectView& v) { return release_place(v, event.x, event.y); });
        }
        const std::int32_t x = window_coordinate(event.window_x);
        const std::int32_t y = window_coordinate(event.window_y);
        with_engine_then_update(
            [&](engine::SkinEngine& skin) { object_button_up(skin, object, engine::MouseButton::Left, x, y, place); });
    };
}

ContextMenuListener object_context_menu_handler(std::uint32_t object) {
    return [object](const framework::ui::ContextMenuEvent&) {
        with_engine_then_update([&](engine::SkinEngine& skin) {
            // The menu event stands for a whole right click: down and up run in one go, with 0, 0
            // as the position and the release counted as inside, so the activation step is
            // reached.
            object_button_down(skin, object, engine::MouseButton::Right, 0, 0);
            object_button_up(skin, object, engine::MouseButton::Right, 0, 0, ReleasePlace::Inside);
        });
    };
}

HoverListener object_enter_handler(std::uint32_t object) {
    return [object](const HoverEvent& event) {
        if (!event.entered || event.moved)
            return;
        with_engine_then_update([&](engine::SkinEngine& skin) {
            engine::GuiRecord* record = engine::gui_record(skin, object);
            // The flag limits onEnterArea to one per stay: another enter is ignored until the
            // leave handler has reset it.
            if (!record || record->mouse_inside)
                return;
            record->mouse_inside = true;
            engine::mark_changed(skin, object);
            raise_event(skin, object, "onEnterArea");
        });
    };
}

HoverListener object_leave_handler(std::uint32_t object) {
    return [object](const HoverEvent& event) {
        if (event.entered)
            return;
        with_engine_then_update([&](engine::SkinEngine& skin) {
            engine::GuiRecord* record = engine::gui_record(skin, object);
            if (!record || !record->mouse_inside)
                return;
            record->mouse_inside = false;
            // Clearing the pressed flag here means that a left release after leaving no longer
            // activates the object.
            record->dragging = false;
            engine::mark_changed(skin, object);
            raise_event(skin, object, "onLeaveArea");
        });
    };
}

framework::ui::Behaviour object_pointer_behaviour(std::uint32_t object, ObjectViewSignal view, PointerTargetKind kind) {
    return [object, view, kind](framework::ui::Element& element) {
        element.apply(framework::ui::window_drag_region(framework::ui::DragRegion::NoDrag));
        element.on<HoverEvent>(object_enter_handler(object)).on<HoverEvent>(object_leave_handler(object));
        // A slider gets its press from the drag gesture and has no PointerEvent listeners, so its
        // presses aren't counted for double clicks. Both endings share one handler, which tells
        // them apart by the event's phase and position.
        if (kind == PointerTargetKind::Slider)
            element.apply(framework::ui::on_drag({.start = slider_press_handler(object),
                                                  .move = slider_drag_handler(object),
                                                  .end = slider_release_handler(object, view),
                                                  .cancel = slider_release_handler(object, view)}));
        else
            element.on<PointerEvent>(object_press_handler(object))
                .on<PointerEvent>(object_release_handler(object, view));
        element.on<framework::ui::ContextMenuEvent>(object_context_menu_handler(object));
    };
}
}  // namespace tolvex::pages::modern
