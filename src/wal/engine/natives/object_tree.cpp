/*
 * Changes and searches the tree that GUI objects form through their parent and children links.
 * Links are ids that are looked up at each step, so a dead id ends a walk or is passed over. The
 * loops that climb or descend several levels are bounded by the number of objects, so a cycle in
 * the links cannot hang them. The order of a children list carries meaning: its end is the front.
 */
#include "wal/engine/natives/object_tree.h"

#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/core/script_loader.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <vector>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

// The object and its descendants, each before its children, children in order.
std::vector<std::uint32_t> subtree(const SkinEngine& engine, std::uint32_t id) {
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> stack{id};
    // An acyclic tree visits each object once; the bound keeps a damaged table from looping.
    while (!stack.empty() && order.size() <= engine.objects.size()) {
        const std::uint32_t current = stack.back();
        stack.pop_back();
        order.push_back(current);
        if (const GuiRecord* record = gui_record(engine, current)) {
            // Pushed in reverse so that the first child is popped first: children 4 and 7 go on as
            // 7, 4 and come off as 4, 7.
            for (auto it = record->children.rbegin(); it != record->children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    return order;
}

}  // namespace

// Gives false, with nothing changed, for a dead object or a move that would close a cycle.
bool reparent_object(SkinEngine& engine, std::uint32_t id, std::uint32_t parent) {
    GuiRecord* record = gui_record(engine, id);
    if (!record)
        return false;
    // Collected before any link changes. The list starts with the object itself, so the test
    // refuses the object as its own parent as well as any of its descendants. Steps 3 and 6 use
    // the same list.
    const std::vector<std::uint32_t> family = subtree(engine, id);
    if (std::find(family.begin(), family.end(), parent) != family.end())
        return false;
    // 1. Out of the old parent's children.
    if (record->parent) {
        if (GuiRecord* old_parent = gui_record(engine, *record->parent))
            std::erase(old_parent->children, id);
    }
    // 2. Into the new parent's, taking its layout and its container: a group made by a script belongs to
    // the window it is placed in, where getContainer and the skin variables look.
    std::optional<std::uint32_t> layout;
    std::optional<std::uint32_t> container;
    if (GuiRecord* new_parent = gui_record(engine, parent)) {
        layout = new_parent->layout;
        container = new_parent->container;
        // Added at the end, so the object arrives in front of its new siblings.
        new_parent->children.push_back(id);
    }
    // 3 and 4. The object and its descendants take them.
    gui_record(engine, id)->parent = parent;
    for (const std::uint32_t member : family) {
        if (GuiRecord* descendant = gui_record(engine, member)) {
            descendant->layout = layout;
            descendant->container = container;
            mark_changed(engine, member);
        }
    }
    // 5. Laid out in its new place.
    layout_object(engine, id);
    mark_changed(engine, parent);
    // 6. Placed in a layout (out of the hidden holder, which belongs to none), the scripts of a group a
    // script made start now.
    if (engine.scripts_waiting > 0 && layout)
        start_placed_scripts(engine, family);
    return true;
}

// Takes the id out of the parent's children and puts it back at the end for the front or at the
// start for the back. From children 3, 5, 8, bringing 3 to the front gives 5, 8, 3. An object
// without a live parent is left alone.
void bring_to_front(SkinEngine& engine, std::uint32_t id, bool front) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record || !record->parent)
        return;
    const std::uint32_t parent_id = *record->parent;
    GuiRecord* parent = gui_record(engine, parent_id);
    if (!parent)
        return;
    std::erase(parent->children, id);
    if (front)
        parent->children.push_back(id);
    else
        parent->children.insert(parent->children.begin(), id);
    mark_changed(engine, parent_id);
}

// Compares direct children in order, ignoring ASCII case; with duplicate ids the first one wins.
std::optional<std::uint32_t> find_child_by_id(const SkinEngine& engine, std::uint32_t id, std::string_view wanted) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record)
        return std::nullopt;
    for (const std::uint32_t child : record->children) {
        const GuiRecord* child_record = gui_record(engine, child);
        if (child_record && maki::ascii_equal_ignore_case(child_record->id, wanted))
            return child;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> enum_child(const SkinEngine& engine, std::uint32_t id, std::int32_t index) {
    const GuiRecord* record = gui_record(engine, id);
    // A negative index counts as 0 and gives the first child; one past the end gives no object.
    const auto position = static_cast<std::size_t>(std::max(index, 0));
    if (!record || position >= record->children.size())
        return std::nullopt;
    return record->children[position];
}

// Climbs until an object has no parent; an object without one is its own top.
std::uint32_t top_parent(const SkinEngine& engine, std::uint32_t id) {
    std::uint32_t current = id;
    for (std::size_t step = 0; step <= engine.objects.size(); ++step) {
        const GuiRecord* record = gui_record(engine, current);
        if (!record || !record->parent)
            break;
        current = *record->parent;
    }
    return current;
}

bool mouse_over_rect(const SkinEngine& engine, std::uint32_t id) {
    if (!engine.mouse_layout)
        return false;
    const GuiRecord* self = gui_record(engine, id);
    if (!self)
        return false;
    // Sums in 64 bits, so adding up many 32-bit positions does not overflow.
    std::int64_t offset_x = 0;
    std::int64_t offset_y = 0;
    std::uint32_t current = id;
    for (std::size_t step = 0; step <= engine.objects.size(); ++step) {
        const GuiRecord* record = gui_record(engine, current);
        if (!record || !record->visible)
            return false;
        // Tested before this object's own position is added, so the sum is relative to the layout,
        // as the mouse position is taken to be. An object at x 10 in a group at x 20 has offset
        // 30; with width 50 it covers mouse x 30 to 79, the right edge being outside. A hidden
        // ancestor on the way gives false.
        if (current == *engine.mouse_layout) {
            return engine.mouse_x >= offset_x && engine.mouse_x < offset_x + self->rect.w &&
                   engine.mouse_y >= offset_y && engine.mouse_y < offset_y + self->rect.h;
        }
        offset_x += record->rect.x;
        offset_y += record->rect.y;
        if (!record->parent)
            return false;
        current = *record->parent;
    }
    return false;
}

MakiValue send_action(SkinEngine& engine, std::uint32_t id, Args args) {
    std::vector<MakiValue> event_args(args.begin(), args.end());
    // The sender goes last, after the script's own arguments.
    event_args.push_back(MakiValue::object(id));
    const GuiRecord* record = gui_record(engine, id);
    std::optional<std::uint32_t> current = record ? record->parent : std::nullopt;
    for (std::size_t step = 0; current && step <= engine.objects.size(); ++step) {
        // The search starts at the parent. The nearest ancestor with listeners gets onAction and
        // its result is the answer; ancestors above it are not asked.
        if (has_listeners(engine, *current))
            return run_maki_event(engine, *current, "onAction", event_args);
        const GuiRecord* ancestor = gui_record(engine, *current);
        if (!ancestor)
            break;
        current = ancestor->parent;
    }
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
