/*
 * Turns an object's view signal into the plain values its element binds to, and passes pointer
 * positions the other way, into the engine. The view readers use view.with and touch no host
 * state. The pointer handlers write under with_host_state, then call modern_page_wiring after that
 * hold has ended.
 */
#include "pages/modern/object_bindings.h"

#include "pages/modern/modern_host_state.h"
#include "pages/modern/object_pointer.h"
#include "pages/modern/page_update.h"

#include <cmath>

namespace tolvex::pages::modern {

using wal::views::ObjectView;

float object_rect_binding(const ViewSignal& view, RectField field) {
    return view.with([field](const ObjectView& shown) {
        switch (field) {
            case RectField::X:
                return float(shown.rect.x);
            case RectField::Y:
                return float(shown.rect.y);
            case RectField::Width:
                return float(shown.rect.w);
            case RectField::Height:
                return float(shown.rect.h);
        }
        // Reached only by a value outside the enumerators; the switch has no default.
        return 0.0f;
    });
}

float object_opacity(const ViewSignal& view, const framework::reactive::Signal<bool>& active) {
    // Read outside the view's callback, so the binding depends on both signals.
    const bool is_active = active.get();
    const float opacity = view.with([is_active](const ObjectView& shown) {
        return shown.alpha * (is_active ? shown.active_alpha : shown.inactive_alpha);
    });
    if (std::isnan(opacity))
        return 0.0f;
    // For example, alpha 0.8 with active_alpha 0.5 gives 0.4, and a product of 1.5 is cut to 1.
    return std::fmin(std::fmax(opacity, 0.0f), 1.0f);
}

bool object_hidden_flag(const ViewSignal& view) {
    return view.with([](const ObjectView& shown) { return !shown.visible; });
}

std::vector<std::uint32_t> object_children_items(const ViewSignal& view) {
    return view.with([](const ObjectView& shown) { return shown.children; });
}

float window_width_binding(const ViewSignal& layout) {
    return object_rect_binding(layout, RectField::Width);
}

float window_height_binding(const ViewSignal& layout) {
    return object_rect_binding(layout, RectField::Height);
}

// Only the hovered layout is cleared; mouse_x and mouse_y keep the last place.
void skin_pointer_left() {
    (void)with_host_state([](ModernHostState& state) { state.engine.mouse_layout.reset(); });
    modern_page_wiring();
}

void skin_pointer_moved(std::uint32_t layout, float x, float y) {
    const std::int32_t at_x = window_coordinate(x);
    const std::int32_t at_y = window_coordinate(y);
    (void)with_host_state([&](ModernHostState& state) {
        // Layout and place are written in one hold, so the engine never pairs a new layout with
        // the previous window's coordinates.
        state.engine.mouse_layout = layout;
        state.engine.mouse_x = at_x;
        state.engine.mouse_y = at_y;
    });
    modern_page_wiring();
}

}  // namespace tolvex::pages::modern
