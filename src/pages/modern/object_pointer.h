#pragma once
// Pointer input on the skin's objects: presses, releases, double presses, context menus, enter and leave,
// and slider drags become the objects' pressed and hovered flags, the engine's pointer position, script
// events, slider values and player requests. Every handler works on the engine only while the host state
// is free, then runs the page update step, which carries out what the engine recorded; a handler that
// finds the state busy or empty still runs the step. The mouse wheel reaches no script.
// Engine thread only.
//
// Binding, per object element whose view is interactive and not a ghost: object_pointer_behaviour(i, view,
// kind) adds, in order, enter and leave; then press and release (two PointerEvent listeners) or, for a
// slider, a drag gesture whose start, moves and both endings go to the slider handlers; then the context
// menu. The press handler takes the down of a pointer sequence (so the element captures the pointer and
// the up reaches the release handler wherever it lands); it counts double presses itself, since the down
// carries no click count. A cancelled sequence counts as a release outside the object: no click, no seek.

#include "framework/reactive/signal.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/gestures.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/skin_objects/activation.h"
#include "wal/views/object_view.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tolvex::pages::modern {

// The signal an object's element is bound to.
using ObjectViewSignal = framework::reactive::Signal<wal::views::ObjectView>;

using PointerListener = std::function<void(const framework::ui::PointerEvent&)>;
using PanListener = std::function<void(const framework::ui::PanEvent&)>;
using HoverListener = std::function<void(const framework::ui::HoverEvent&)>;
using ContextMenuListener = std::function<void(const framework::ui::ContextMenuEvent&)>;

// A slider takes drags; every other object presses and releases.
enum class PointerTargetKind : std::uint8_t { Plain, Slider };

// Whether a release lies within the object (a release outside never clicks).
enum class ReleasePlace : std::uint8_t { Outside, Inside };
// Whether a slider position is the end of its drag: only that one seeks and reports the final position.
enum class SliderStep : std::uint8_t { Moving, Final };

// A window coordinate as the scripts see it: truncated toward zero, saturated to 32 bits, NaN as 0.
[[nodiscard]] std::int32_t window_coordinate(float value);

// Whether a position relative to the object lies within its view's rectangle (NaN lies outside).
[[nodiscard]] ReleasePlace release_place(const wal::views::ObjectView& view, float local_x, float local_y);

// A button goes down on an object: the pointer position, the hovered layout, the pressed flag (primary
// only), the object marked changed, then onLeftButtonDown or onRightButtonDown with x, y.
void object_button_down(wal::engine::SkinEngine& engine, std::uint32_t object, wal::engine::MouseButton button,
                        std::int32_t x, std::int32_t y);
// A button comes up: the pointer position, the pressed flag read and cleared, the object marked changed,
// onLeftButtonUp or onRightButtonUp with x, y, then the click when inside and pressed (or secondary).
void object_button_up(wal::engine::SkinEngine& engine, std::uint32_t object, wal::engine::MouseButton button,
                      std::int32_t x, std::int32_t y, ReleasePlace place);

// What a pointer at a position relative to a slider gives it, as an offset from the low end of its range
// (the thumb's centre follows the pointer; a vertical slider's top is its high end); none for an object
// that is no live GUI object.
[[nodiscard]] std::optional<std::int64_t> slider_pointer_offset(const wal::engine::SkinEngine& engine,
                                                                std::uint32_t object, float local_x, float local_y);
// Sets a slider to its low end plus `offset` (kept in its range), raises onSetPosition, queues the request
// its action names (a seek only at the final step) and raises onSetFinalPosition at the final step.
void apply_slider_offset(wal::engine::SkinEngine& engine, std::uint32_t object, std::int64_t offset, SliderStep step);

// Moves a slider to a position relative to it, raises onSetPosition (and onSetFinalPosition at the end),
// and queues the request its action names; a seek only at the end. Runs the update step when it had the
// engine; a slider that is gone changes nothing and runs nothing.
void set_slider_from_pointer(std::uint32_t object, float local_x, float local_y, SliderStep step);

// The listeners. Each one ignores the phases that are not its own, so two of one event type can share an
// element.
[[nodiscard]] PointerListener object_press_handler(std::uint32_t object);
[[nodiscard]] PointerListener object_release_handler(std::uint32_t object, ObjectViewSignal view);
[[nodiscard]] PanListener slider_press_handler(std::uint32_t object);
[[nodiscard]] PanListener slider_drag_handler(std::uint32_t object);
[[nodiscard]] PanListener slider_release_handler(std::uint32_t object, ObjectViewSignal view);
[[nodiscard]] ContextMenuListener object_context_menu_handler(std::uint32_t object);
[[nodiscard]] HoverListener object_enter_handler(std::uint32_t object);
[[nodiscard]] HoverListener object_leave_handler(std::uint32_t object);

// All of an interactive object's handlers on its element, which never drags the window.
[[nodiscard]] framework::ui::Behaviour object_pointer_behaviour(std::uint32_t object, ObjectViewSignal view,
                                                                PointerTargetKind kind);

}  // namespace tolvex::pages::modern
