/*
 * Creates and deletes entries of the engine's object table and keeps the counters beside it in
 * step. Both ways of making an object end in append_object, which checks the caps before it
 * changes anything; new_script_object also notes the new id with the owning script. Deletion walks
 * a subtree and hands each object to delete_one, which unlinks it, lowers the counts and frees the
 * slot.
 */
#include "wal/engine/core/object_table.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/maki/class_registry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tolvex::wal::engine {

using maki::class_number;
using maki::ClassId;

std::optional<std::uint32_t> append_object(SkinEngine& engine, ObjectKind kind, std::uint16_t class_id) {
    if (engine.live_objects >= engine.limits.live_objects) {
        cap_reached(engine, EngineCap::LiveObjects,
                    "more than " + std::to_string(engine.limits.live_objects) + " live objects");
        return std::nullopt;
    }
    // Freed slots still count here because the table does not shrink: after 10 objects are made
    // and 9 deleted, 1 is live but 10 slots are used.
    if (engine.objects.size() >= engine.limits.object_slots) {
        cap_reached(engine, EngineCap::ObjectSlots,
                    "more than " + std::to_string(engine.limits.object_slots) + " objects made");
        return std::nullopt;
    }
    const auto id = static_cast<std::uint32_t>(engine.objects.size());
    ObjectSlot slot;
    slot.kind = kind;
    slot.class_id = class_id;
    slot.body = std::make_unique<ObjectBody>();
    engine.objects.push_back(std::move(slot));
    ++engine.live_objects;
    maki::add_bytes_made_here(sizeof(ObjectSlot) + sizeof(ObjectBody));
    return id;
}

bool script_creatable(std::uint16_t class_id) {
    switch (static_cast<ClassId>(class_id)) {
        case ClassId::Map:
        case ClassId::List:
        case ClassId::File:
        case ClassId::Timer:
        case ClassId::PlDir:
        case ClassId::Region:
        case ClassId::XmlDoc:
        case ClassId::Config:
        case ClassId::PlEdit:
        case ClassId::BitList:
        case ClassId::PopupMenu:
        case ClassId::Application:
        case ClassId::WinampConfig:
            return true;
        default:
            return false;
    }
}

std::optional<std::uint32_t> new_script_object(SkinEngine& engine, std::uint16_t script, std::uint16_t class_id) {
    if (!script_creatable(class_id))
        return std::nullopt;
    // Creatable classes without a case below, such as File or Region, stay Plain.
    ObjectKind kind = ObjectKind::Plain;
    switch (static_cast<ClassId>(class_id)) {
        case ClassId::Map:
            kind = ObjectKind::Map;
            break;
        case ClassId::List:
        case ClassId::BitList:
            kind = ObjectKind::List;
            break;
        case ClassId::Timer:
            kind = ObjectKind::Timer;
            break;
        case ClassId::PopupMenu:
            kind = ObjectKind::PopupMenu;
            break;
        default:
            break;
    }
    const auto id = append_object(engine, kind, class_id);
    if (id && script < engine.scripts.size())
        engine.scripts[script].owned_objects.push_back(*id);
    return id;
}

// The body and the kind change together, because a slot's body is null exactly when the slot is
// free.
void drop_script_object(ObjectSlot& slot) {
    slot.body.reset();
    slot.kind = ObjectKind::Free;
}

namespace {

// Steps 2 to 4 for one object whose children are already gone.
void delete_one(SkinEngine& engine, std::uint32_t id) {
    // Unlinking comes first, since the parent's id is stored in the body that is released below.
    if (const GuiRecord* record = gui_record(engine, id); record && record->parent) {
        const std::uint32_t parent_id = *record->parent;
        if (GuiRecord* parent = gui_record(engine, parent_id)) {
            std::erase(parent->children, id);
            mark_changed(engine, parent_id);
        }
    }
    // The test for a free slot keeps a second deletion of the same id from lowering the counts
    // again.
    if (id < engine.objects.size() && !engine.objects[id].is_free()) {
        const ObjectBody& body = *engine.objects[id].body;
        // The min keeps the unsigned total from wrapping below zero.
        engine.list_values -= std::min(body.list.size() + body.menu.size(), engine.list_values);
        drop_script_object(engine.objects[id]);
        --engine.live_objects;
    }
    // Deleting a child marks its parent as changed, so a parent deleted after its children has to
    // be taken out again here.
    engine.changed.erase(id);
}

}  // namespace

// An object is deleted once its copied list of children is used up. For object 1 with children 2
// and 3, where 2 has child 4, the order is 4, 2, 3, 1.
void delete_script_object(SkinEngine& engine, std::uint32_t id) {
    // Depth first with an explicit stack, so a chain of any depth costs heap, not native stack. Each frame
    // walks a copy of its object's children, as deleting a child edits the parent's list.
    struct Frame {
        std::uint32_t id;
        std::vector<std::uint32_t> children;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    const auto push = [&](std::uint32_t object) {
        const GuiRecord* record = gui_record(engine, object);
        stack.push_back({object, record ? record->children : std::vector<std::uint32_t>{}});
    };
    push(id);
    // The tree is acyclic (reparenting refuses cycles); the bound keeps a damaged table from looping.
    std::size_t budget = engine.objects.size() + 1;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children.size() && budget > 0) {
            // The child's id is copied and `next` advanced before the push, which may move the
            // stack and leave `top` dangling.
            const std::uint32_t child = top.children[top.next++];
            --budget;
            push(child);
            continue;
        }
        const std::uint32_t done = top.id;
        stack.pop_back();
        delete_one(engine, done);
    }
}

}  // namespace tolvex::wal::engine
