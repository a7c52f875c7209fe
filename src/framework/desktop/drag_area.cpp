/*
 * Keeps the marks in a table per thread, keyed by element id, beside the element tree rather than
 * inside it. set_drag_area fills the table and ties each entry to the owner of its element. For a
 * press, drag_mode_at climbs from the hit element towards the root until an entry matches, and
 * press_moves_window uses the strip when none did.
 */
#include "framework/desktop/drag_area.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/hit_test.h"

#include <unordered_map>

namespace framework::desktop {

namespace {

using Marks = std::unordered_map<ui::ElementId, DragMode>;

Marks& marks() {
    static const reactive::ThreadSlot<Marks> slot("drag areas are kept on the engine thread");
    if (!slot.is_set())
        slot.set(Marks{});
    return slot.get();
}

}  // namespace

void set_drag_area(const ui::Element& element, DragMode mode) {
    const ui::ElementId id = element.id();
    auto& store = ui::ElementStore::current();
    ui::ElementNode* node = store.find(id);
    if (!node)
        return;
    // The second value is true only for a new key, so marking an element again changes its mode
    // without adding another cleanup.
    const bool is_new = marks().insert_or_assign(id, mode).second;
    if (is_new)
        reactive::with_owner(node->owner, [id] { reactive::on_cleanup([id] { marks().erase(id); }); });
}

std::optional<DragMode> drag_mode_at(ui::ElementId root, QPointF window_point) {
    auto& store = ui::ElementStore::current();
    const Marks& all = marks();
    for (ui::ElementId id = ui::hit_test(store, root, window_point); id.is_valid();) {
        if (auto found = all.find(id); found != all.end())
            return found->second;
        const ui::ElementNode* node = store.find(id);
        if (!node)
            break;
        id = node->parent;
    }
    return std::nullopt;
}

bool press_moves_window(ui::ElementId root, QPointF window_point, float title_bar_height) {
    // A NoDrag mark wins even inside the strip. Without a mark and with a height of 40, y = 39
    // moves the window and y = 40 does not.
    if (auto mode = drag_mode_at(root, window_point))
        return *mode == DragMode::Drag;
    return window_point.y() >= 0 && window_point.y() < title_bar_height;
}

}  // namespace framework::desktop
