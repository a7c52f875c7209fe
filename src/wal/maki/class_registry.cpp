#include "wal/maki/class_registry.h"

#include "wal/maki/value/unicode_text.h"

#include <array>
#include <mutex>

namespace tolvex::wal::maki {

namespace {

struct ClassRow {
    std::string_view name;
    std::string_view guid;
    std::string_view parent;
};

constexpr std::array<ClassRow, CLASS_COUNT> CLASS_ROWS = {{
#define TOLVEX_MAKI_CLASS(name, guid, parent) {#name, guid, #parent},
#include "wal/maki/classes.def"
#undef TOLVEX_MAKI_CLASS
}};

struct NativeRow {
    std::string_view class_name;
    std::string_view name;
    std::uint8_t argc;
    bool is_event;
};

constexpr bool Method = false;
constexpr bool Event = true;

constexpr std::array<NativeRow, NATIVE_COUNT> NATIVE_ROWS = {{
#define TOLVEX_MAKI_NATIVE(cls, name, argc, kind) {#cls, #name, argc, kind},
#include "wal/maki/natives.def"
#undef TOLVEX_MAKI_NATIVE
}};

// Every native row's class is in the class table, so no row is left out and a native's number in the
// registry is its row's position, the NativeId handlers switch on.
constexpr bool every_native_row_has_its_class() {
    for (const NativeRow& row : NATIVE_ROWS) {
        bool found = false;
        for (const ClassRow& owner : CLASS_ROWS)
            found = found || owner.name == row.class_name;
        if (!found)
            return false;
    }
    return true;
}
static_assert(every_native_row_has_its_class());

ClassRegistry build_registry() {
    ClassRegistry registry;
    // 1. Names, GUIDs and empty method maps, one per class row.
    for (std::size_t id = 0; id < CLASS_ROWS.size(); ++id) {
        const ClassRow& row = CLASS_ROWS[id];
        registry.class_names.emplace_back(row.name);
        registry.name_map.emplace(ascii_lower(row.name), static_cast<std::uint16_t>(id));
        registry.guid_map.emplace(ascii_upper(row.guid), static_cast<std::uint16_t>(id));
        registry.method_maps.emplace_back();
    }
    // 2. Window holders are also written "component" in skins.
    registry.name_map.emplace("component", registry.name_map.at("windowholder"));
    // 3. Parents by name; the root's "NoParent" names no class.
    for (const ClassRow& row : CLASS_ROWS) {
        const auto found = registry.name_map.find(ascii_lower(row.parent));
        if (found == registry.name_map.end())
            registry.parents.push_back({false, 0});
        else
            registry.parents.push_back({true, found->second});
    }
    // 4. Native rows (each row's class is in the table: checked above); the first row of a name in a
    // class wins.
    for (const NativeRow& row : NATIVE_ROWS) {
        const std::uint16_t owner = registry.name_map.at(ascii_lower(row.class_name));
        const auto number = static_cast<std::uint32_t>(registry.natives.size());
        std::string lower = ascii_lower(row.name);
        registry.method_maps[owner].try_emplace(lower, number);
        registry.natives.push_back({std::move(lower), std::string(row.name), owner, row.is_event, row.argc});
    }
    return registry;
}

}  // namespace

const ClassRegistry& class_registry() {
    static std::once_flag once;
    static const ClassRegistry* registry = nullptr;
    std::call_once(once, [] { registry = new ClassRegistry(build_registry()); });
    return *registry;
}

std::uint16_t class_id_by_name(std::string_view name) {
    const ClassRegistry& registry = class_registry();
    const auto found = registry.name_map.find(ascii_lower(name));
    return found == registry.name_map.end() ? 0 : found->second;
}

std::optional<std::uint16_t> class_id_by_guid(std::string_view guid_text) {
    const ClassRegistry& registry = class_registry();
    const auto found = registry.guid_map.find(ascii_upper(guid_text));
    if (found == registry.guid_map.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint32_t> find_native_method(std::uint16_t class_id, std::string_view name) {
    const ClassRegistry& registry = class_registry();
    const std::string lower = ascii_lower(name);
    // The parent links form a tree of CLASS_COUNT rows, so the climb ends within that many steps.
    for (std::size_t step = 0; step < CLASS_COUNT && class_id < registry.method_maps.size(); ++step) {
        const auto& methods = registry.method_maps[class_id];
        if (const auto found = methods.find(lower); found != methods.end())
            return found->second;
        if (!registry.parents[class_id].has_parent)
            return std::nullopt;
        class_id = registry.parents[class_id].parent;
    }
    return std::nullopt;
}

std::string_view class_name(std::uint16_t class_id) {
    const ClassRegistry& registry = class_registry();
    if (class_id >= registry.class_names.size())
        return registry.class_names[0];
    return registry.class_names[class_id];
}

bool class_is_a(std::uint16_t class_id, std::uint16_t ancestor) {
    const ClassRegistry& registry = class_registry();
    for (std::size_t step = 0; step < CLASS_COUNT && class_id < registry.parents.size(); ++step) {
        if (class_id == ancestor)
            return true;
        if (!registry.parents[class_id].has_parent)
            return false;
        class_id = registry.parents[class_id].parent;
    }
    return false;
}

}  // namespace tolvex::wal::maki
