/*
 * A configuration handle is an object that carries only text, an item and a name, and never the
 * value itself. Reads and writes build the store key from that text on every call, so handles with
 * equal text share one stored value. maki_config_natives chooses the branch by method name alone,
 * and handle_of then checks that the target is a live object of the kind the branch needs. Writes
 * go through store_text; setdata also runs onDataChanged on the matching attribute handles, while
 * the group setters store without an event.
 */
#include "wal/engine/natives/config_natives.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/natives/native_args.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <vector>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

// Lower-casing makes the key independent of ASCII case: section "Main" and name "Glow" give
// "cfg_main_glow". An empty section leaves two underscores together, as in "cfg__glow".
std::string config_key_text(std::string_view section, std::string_view name) {
    return "cfg_" + maki::ascii_lower(section) + "_" + maki::ascii_lower(name);
}

std::optional<std::string_view> find_named_entry(const std::map<std::string, std::string>& table,
                                                 std::string_view key) {
    const auto found = table.find(std::string(key));
    if (found == table.end())
        return std::nullopt;
    // The view points into the table's own string, so it must be used or copied before that entry
    // is changed or erased.
    return std::string_view(found->second);
}

namespace {

// A new handle object owned by the calling script; absent past the object caps.
MakiValue new_handle(SkinEngine& engine, std::uint16_t script, ObjectKind kind, std::string_view class_name,
                     ConfigHandle handle) {
    const auto id = append_object(engine, kind, maki::class_id_by_name(class_name));
    if (!id)
        return MakiValue::absent_object();
    engine.objects[*id].body->config = std::move(handle);
    // An index past the script table still yields the object, but no script's owned_objects lists
    // it.
    if (script < engine.scripts.size())
        engine.scripts[script].owned_objects.push_back(*id);
    return MakiValue::object(*id);
}

// Null when the target is not live or is of another kind, so each caller has its own answer for a
// wrong target. The pointer leads into the object's body and is not for keeping across calls that
// may change objects.
const ConfigHandle* handle_of(const SkinEngine& engine, std::uint32_t target, ObjectKind kind) {
    const ObjectSlot* slot = live_slot(engine, target);
    return slot && slot->kind == kind ? &slot->body->config : nullptr;
}

// Every live attribute handle with exactly this item text and name, in ascending order.
std::vector<std::uint32_t> matching_attribute_objects(const SkinEngine& engine, std::string_view item,
                                                      std::string_view name) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < engine.objects.size(); ++id) {
        const ObjectSlot& slot = engine.objects[id];
        // The comparison is case-sensitive although the store key is not: handles named "Glow" and
        // "glow" read the same value, but a setdata through one does not notify the other.
        if (slot.kind == ObjectKind::ConfigAttribute && slot.body->config.item == item &&
            slot.body->config.name == name)
            ids.push_back(id);
    }
    return ids;
}

// Stores the value first and runs the events after, so a handler that calls getdata reads the new
// text.
MakiValue set_data(SkinEngine& engine, std::uint32_t target, const std::string& value) {
    const ConfigHandle* handle = handle_of(engine, target, ObjectKind::ConfigAttribute);
    if (!handle)
        return {};
    // A copy, so the search for handles after the store is written does not depend on the pointer
    // into the object.
    const ConfigHandle attribute = *handle;
    const std::string key = config_key_text(attribute.item, attribute.name);
    const auto found = engine.script_store.find(key);
    // An unchanged value ends here without an event, which also stops a handler that sets the same
    // value again from repeating itself. A key not yet stored counts as a change, even when the
    // new value is empty.
    if (found != engine.script_store.end() && found->second == value)
        return {};
    if (!store_text(engine, key, value))
        return {};
    // Every object is looked at for the attribute's other handles.
    (void)charge_work(engine, engine.objects.size() * VISIT_WORK);
    // The ids are gathered before the first handler runs, so a handler may create objects without
    // disturbing this loop, and handles it creates get no event from this change.
    for (const std::uint32_t id : matching_attribute_objects(engine, attribute.item, attribute.name))
        (void)run_maki_event(engine, id, "onDataChanged", {});
    return {};
}

// A target that is no live group falls back to the empty section, so the group methods still read
// and write, under "cfg__" and the name.
std::string group_key(const SkinEngine& engine, std::uint32_t target, std::string_view name) {
    const ConfigHandle* group = handle_of(engine, target, ObjectKind::ConfigGroup);
    return config_key_text(group ? group->item : std::string(), name);
}

std::string stored_text(const SkinEngine& engine, const std::string& key) {
    // A missing key and a stored empty text both read as empty.
    return std::string(find_named_entry(engine.script_store, key).value_or(""));
}

}  // namespace

MakiValue maki_config_natives(SkinEngine& engine, std::uint16_t script, std::uint32_t target, std::string_view name,
                              Args args) {
    if (name == "newitem" || name == "getitem" || name == "getitembyguid")
        return new_handle(engine, script, ObjectKind::ConfigItem, "ConfigItem", {arg_text(args, 0), {}});
    if (name == "getname") {
        const ConfigHandle* item = handle_of(engine, target, ObjectKind::ConfigItem);
        return MakiValue::from_text(item ? item->item : std::string());
    }
    if (name == "getguid")
        return MakiValue::from_text("");
    if (name == "getattribute" || name == "newattribute") {
        const ConfigHandle* item = handle_of(engine, target, ObjectKind::ConfigItem);
        if (!item)
            return MakiValue::absent_object();
        // Copied before new_handle appends to the object table, so nothing below relies on the
        // item pointer.
        const std::string item_text = item->item;
        const std::string attribute = arg_text(args, 0);
        if (name == "newattribute") {
            // A default is not saved until a setter writes the store.
            std::string key = config_key_text(item_text, attribute);
            // A value already stored wins over the script's default.
            if (!engine.script_store.contains(key)) {
                // The flag is put back to what it was, not cleared, so an earlier unsaved change
                // still counts as unsaved.
                const bool dirty = engine.store_dirty;
                (void)store_text(engine, std::move(key), arg_text(args, 1));
                engine.store_dirty = dirty;
            }
        }
        return new_handle(engine, script, ObjectKind::ConfigAttribute, "ConfigAttribute", {item_text, attribute});
    }
    if (name == "getattributename") {
        const ConfigHandle* attribute = handle_of(engine, target, ObjectKind::ConfigAttribute);
        return MakiValue::from_text(attribute ? attribute->name : std::string());
    }
    if (name == "getparentitem")
        return MakiValue::absent_object();
    if (name == "getdata") {
        const ConfigHandle* attribute = handle_of(engine, target, ObjectKind::ConfigAttribute);
        return MakiValue::from_text(attribute ? stored_text(engine, config_key_text(attribute->item, attribute->name))
                                              : std::string());
    }
    if (name == "setdata")
        return set_data(engine, target, arg_text(args, 0));
    if (name == "getgroup")
        return new_handle(engine, script, ObjectKind::ConfigGroup, "WinampConfigGroup", {arg_text(args, 0), {}});
    if (name == "getstring")
        return MakiValue::from_text(stored_text(engine, group_key(engine, target, arg_text(args, 0))));
    // Text that does not parse as an integer, or a missing key, gives 0.
    if (name == "getint")
        return MakiValue::from_int(
            maki::parse_int_text(stored_text(engine, group_key(engine, target, arg_text(args, 0)))).value_or(0));
    if (name == "getbool")
        return MakiValue::from_bool(
            maki::parse_bool_text(stored_text(engine, group_key(engine, target, arg_text(args, 0))), false) ? 1 : 0);
    // All three setters store the argument's text, and getint and getbool parse it again on
    // reading.
    if (name == "setstring" || name == "setint" || name == "setbool") {
        (void)store_text(engine, group_key(engine, target, arg_text(args, 0)), arg_text(args, 1));
        return {};
    }
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
