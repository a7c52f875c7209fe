#pragma once
// The classic windows' short lists of choices as the desktop's own pop-up menu at the pointer: a list of
// labelled items, some checked, in the order given (no sorting, no separators). Showing returns at once;
// the chosen item's action runs later on the engine thread, and a dismissed menu runs nothing.
// Engine thread only.

#include <functional>
#include <string>
#include <vector>

namespace tolvex::pages::classic {

struct MenuItem {
    std::string label;
    std::function<void()> action;
    bool checked = false;
};

void build_menu(const std::vector<MenuItem>& items);

}  // namespace tolvex::pages::classic
