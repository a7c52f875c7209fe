/*
 * Keeps, on the engine thread, one table from component ids to their named slots. define_slot adds
 * a slot and ties the component's entry to its owner, set_slot swaps the child and calls the
 * slot's fill, and slot_child reads it back. The table is made by the first definition; until then
 * lookups find nothing.
 */
#include "framework/ui/controls/component_slots.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/element_store.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace framework::ui {

namespace {

struct Slot {
    std::string name;
    std::function<void(Element)> fill;
    Element child;
};

using SlotMap = std::unordered_map<ElementId, std::vector<Slot>>;
struct SlotTable {
    std::shared_ptr<SlotMap> map;
};
const reactive::ThreadSlot<SlotTable> SLOTS("component slots are kept on the engine thread");

std::shared_ptr<SlotMap> slot_table() {
    if (!SLOTS.is_set())
        SLOTS.set(SlotTable{std::make_shared<SlotMap>()});
    return SLOTS.get().map;
}

// The pointer leads into the component's vector: defining another slot there or erasing the entry
// can leave it dangling.
Slot* find_slot(ElementId component, std::string_view name) {
    auto* table = SLOTS.try_get();
    if (!table)
        return nullptr;
    auto found = table->map->find(component);
    if (found == table->map->end())
        return nullptr;
    for (Slot& slot : found->second)
        if (slot.name == name)
            return &slot;
    return nullptr;
}

}  // namespace

void define_slot(const Element& component, std::string name, std::function<void(Element child)> fill) {
    auto& store = ElementStore::current();
    ElementNode* node = store.find(component.id());
    if (!node)
        return;
    auto map = slot_table();
    auto [entry, is_new] = map->try_emplace(component.id());
    if (is_new) {
        // Registered once per component, with its first slot, and under the component's own owner,
        // not the caller's. The weak reference lets the cleanup run even after the table is gone.
        std::weak_ptr<SlotMap> weak = map;
        const ElementId id = component.id();
        reactive::with_owner(node->owner, [&] {
            reactive::on_cleanup([weak, id] {
                if (auto alive = weak.lock())
                    alive->erase(id);
            });
        });
    }
    entry->second.push_back({std::move(name), std::move(fill), {}});
}

bool set_slot(const Element& component, std::string_view name, Element child) {
    Slot* slot = find_slot(component.id(), name);
    if (!slot)
        return false;
    const Element before = slot->child;
    slot->child = child;
    // Copied before the disposal, whose cleanups may change the table; slot is not touched after
    // this line. Putting the same child in again skips the disposal but still runs fill.
    auto fill = slot->fill;
    if (before.is_alive() && before != child)
        before.dispose();
    fill(child);
    return true;
}

Element slot_child(const Element& component, std::string_view name) {
    const Slot* slot = find_slot(component.id(), name);
    return slot && slot->child.is_alive() ? slot->child : Element();
}

}  // namespace framework::ui
