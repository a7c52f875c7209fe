/*
 * Makes, empties and checks an engine, and turns object ids into pointers to live state. The
 * record lookups go through live_slot, which refuses free slots and ids past the table, and then
 * test the slot's kind, so a caller may pass an id of another kind and gets null. Slot pointers
 * point into the object table, so they must be fetched again after anything that may add objects.
 */
#include "wal/engine/core/skin_engine.h"

#include "framework/core/fatal.h"
#include "wal/engine/core/object_table.h"

namespace tolvex::wal::engine {

SkinEngine new_skin_engine(std::shared_ptr<const SkinAccess> skin, const framework::tasks::Clock& clock,
                           NativeMethods natives) {
    SkinEngine engine;
    // With no skin given the base SkinAccess stands in, so engine.skin is not null until
    // unload_skin_engine resets it.
    engine.skin = skin ? std::move(skin) : std::make_shared<const SkinAccess>();
    // Only the address is kept, so the clock must outlive the engine.
    engine.clock = &clock;
    engine.natives = natives;
    return engine;
}

void unload_skin_engine(SkinEngine& engine) {
    engine.skin.reset();
    // The slots are dropped while the table still stands; the counters below are plain numbers and
    // have to be zeroed by hand to match the emptied lists.
    for (ObjectSlot& slot : engine.objects)
        drop_script_object(slot);
    engine.objects.clear();
    engine.live_objects = 0;
    engine.scripts_waiting = 0;
    engine.list_values = 0;
    engine.scripts.clear();
    engine.code_instructions = 0;
    engine.value_stack.clear();
    engine.containers.clear();
    engine.last_player = {};
    engine.pending_actions.clear();
    engine.changed.clear();
    engine.script_store.clear();
    engine.store_bytes = 0;
    engine.store_bytes_known = false;
    engine.errors.clear();
    engine.reported_caps = 0;
    engine.limbo_group.reset();
    engine.mouse_layout.reset();
}

void check_engine_invariants(const SkinEngine& engine) {
#ifndef NDEBUG
    // At a depth above 0 a call from outside is still running and may rightly hold stack cells and
    // event state, so only the object limit is checked then.
    if (engine.guard.depth == 0) {
        if (!engine.value_stack.empty())
            framework::core::fatal("maki engine: value stack not empty between calls");
        if (engine.event_depth != 0 || engine.complete)
            framework::core::fatal("maki engine: event state left over between calls");
    }
    if (engine.live_objects > engine.limits.live_objects)
        framework::core::fatal("maki engine: more live objects than the limit");
#else
    (void)engine;
#endif
}

ObjectSlot* live_slot(SkinEngine& engine, std::uint32_t id) {
    if (id >= engine.objects.size() || engine.objects[id].is_free())
        return nullptr;
    return &engine.objects[id];
}

const ObjectSlot* live_slot(const SkinEngine& engine, std::uint32_t id) {
    if (id >= engine.objects.size() || engine.objects[id].is_free())
        return nullptr;
    return &engine.objects[id];
}

GuiRecord* gui_record(SkinEngine& engine, std::uint32_t id) {
    ObjectSlot* slot = live_slot(engine, id);
    // The kind is tested before the body is read, so a live object of another kind gives null.
    return slot && slot->kind == ObjectKind::Gui ? slot->body->gui.get() : nullptr;
}

const GuiRecord* gui_record(const SkinEngine& engine, std::uint32_t id) {
    const ObjectSlot* slot = live_slot(engine, id);
    return slot && slot->kind == ObjectKind::Gui ? slot->body->gui.get() : nullptr;
}

ContainerRecord* container_record(SkinEngine& engine, std::uint32_t id) {
    ObjectSlot* slot = live_slot(engine, id);
    return slot && slot->kind == ObjectKind::Container ? slot->body->container.get() : nullptr;
}

const ContainerRecord* container_record(const SkinEngine& engine, std::uint32_t id) {
    const ObjectSlot* slot = live_slot(engine, id);
    return slot && slot->kind == ObjectKind::Container ? slot->body->container.get() : nullptr;
}

bool is_live_gui(const SkinEngine& engine, std::uint32_t id) {
    return gui_record(engine, id) != nullptr;
}

bool has_listeners(const SkinEngine& engine, std::uint32_t id) {
    const ObjectSlot* slot = live_slot(engine, id);
    return slot && !slot->body->listeners.empty();
}

}  // namespace tolvex::wal::engine
