#pragma once
// Keyboard navigation among the items of a pop-up list (a menu's items, a select's options): the
// arrow keys move the focus to the next or previous item, wrapping around at the ends, Home and End go
// to the first and the last. Items are the descendants of the panel with the item role, in tree order,
// wherever they sit (inside plain containers or reactive sections); disabled and hidden ones are
// skipped. The focus moves as keyboard focus, so focus-visible styles show.
// Engine thread only.

#include "framework/ui/element/accessibility.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_id.h"

#include <string_view>
#include <vector>

namespace framework::ui {

class WindowInput;

std::vector<ElementId> navigable_items(ElementId panel, Role role);

// Handles "arrowdown", "arrowup", "home" and "end"; false for any other key (it is not consumed).
bool move_item_focus(WindowInput& input, ElementId panel, Role role, std::string_view key);

// Makes the panel handle those keys among its items of role (other keys go on: Escape to the key scope).
void navigate_items(Element panel, Role role);

// Focuses the first (or last) item; false when there is none.
bool focus_edge_item(WindowInput& input, ElementId panel, Role role, bool last);

}  // namespace framework::ui
