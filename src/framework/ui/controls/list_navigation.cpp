/*
 * Moves the keyboard focus among the items of a panel. navigate_items hooks a key handler onto the
 * panel, which passes plain keys to move_item_focus; that collects the items afresh from the
 * element tree on each navigation key, so no list has to be kept in step when items come and go.
 * focus_edge_item uses the same collection to set the first focus.
 */
#include "framework/ui/controls/list_navigation.h"

#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"

#include <algorithm>

namespace framework::ui {

namespace {

// Walks depth first. A hidden element ends its whole branch, while a disabled item is only left
// out itself and its children are still searched.
void collect(ElementStore& store, ElementId at, Role role, std::vector<ElementId>& out) {
    const ElementNode* node = store.find(at);
    if (!node || node->computed.is_hidden())
        return;
    if (node->accessibility.role == role && node->is_focusable && !has_state(node->states, State::Disabled))
        out.push_back(at);
    for (ElementId child : node->children)
        collect(store, child, role, out);
}

}  // namespace

// Starts at the panel's children, so the panel is never an item of its own.
std::vector<ElementId> navigable_items(ElementId panel, Role role) {
    std::vector<ElementId> out;
    auto& store = ElementStore::current();
    if (const ElementNode* node = store.find(panel))
        for (ElementId child : node->children)
            collect(store, child, role, out);
    return out;
}

bool move_item_focus(WindowInput& input, ElementId panel, Role role, std::string_view key) {
    const bool down = key == "arrowdown";
    const bool up = key == "arrowup";
    const bool home = key == "home";
    const bool end = key == "end";
    if (!down && !up && !home && !end)
        return false;
    const std::vector<ElementId> items = navigable_items(panel, role);
    // True although nothing moved: the key still counts as handled, and navigate_items consumes
    // it.
    if (items.empty())
        return true;
    const auto found = std::find(items.begin(), items.end(), input.focus().focused());
    const std::ptrdiff_t count = std::ptrdiff_t(items.size());
    // Stepping up adds count - 1 instead of subtracting 1, which keeps the remainder from going
    // negative. Of four items, up from 0 gives 3 % 4 = 3 and down from 3 gives 4 % 4 = 0.
    std::ptrdiff_t next = 0;
    if (home)
        next = 0;
    else if (end)
        next = count - 1;
    else if (found == items.end())
        next = down ? 0 : count - 1;  // nothing focused yet: the first going down, the last going up
    else
        next = ((found - items.begin()) + (down ? 1 : count - 1)) % count;
    input.focus().focus(items[std::size_t(next)], FocusOrigin::Keyboard);
    return true;
}

void navigate_items(Element panel, Role role) {
    const ElementId id = panel.id();
    panel.on<KeyEvent>([id, role](const KeyEvent& event) {
        if (event.modifiers.any())
            return;
        if (WindowInput* input = WindowInput::of_element(id); input && move_item_focus(*input, id, role, event.key))
            event.consume();
    });
}

bool focus_edge_item(WindowInput& input, ElementId panel, Role role, bool last) {
    const std::vector<ElementId> items = navigable_items(panel, role);
    if (items.empty())
        return false;
    return input.focus().focus(last ? items.back() : items.front(), FocusOrigin::Keyboard);
}

}  // namespace framework::ui
