#pragma once
// Named slots of component elements: a component (a menu, a popover, a select) declares which named
// child it takes ("trigger") and what it does with it; any code may then put an element into that
// slot. Putting a new child into a slot removes the one there before (it is disposed), so a component
// has at most one child per slot.
//     Menu row_menu = menu(props);
//     set_slot(row_menu.element(), "trigger", dots_button);   // the same as row_menu.trigger(dots_button)
// Engine thread only; a component's slots end with its element.

#include "framework/ui/element/element.h"

#include <functional>
#include <string>
#include <string_view>

namespace framework::ui {

inline constexpr std::string_view TRIGGER_SLOT = "trigger";

// Declares a slot of component; fill(child) places a new child (the previous one is already gone).
void define_slot(const Element& component, std::string name, std::function<void(Element child)> fill);

// Puts child into the component's named slot, disposing what sat there. False, and nothing happens,
// when the component has no slot of that name.
bool set_slot(const Element& component, std::string_view name, Element child);

// The element in the slot now; an invalid element when the slot is empty or unknown.
Element slot_child(const Element& component, std::string_view name);

}  // namespace framework::ui
