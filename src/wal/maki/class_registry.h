#pragma once
// ClassRegistry: the built-in script classes and native methods, indexed by name, GUID and class, built
// once from classes.def and natives.def. A class's methods are inherited along its parent chain and a
// class's own row hides a parent's row of the same name. Built on first use, safely under racing threads;
// read-only afterwards, so any thread may read it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvex::wal::maki {

// The class ids, in the order of the class table, so code can name a class without a lookup.
enum class ClassId : std::uint16_t {
#define TOLVEX_MAKI_CLASS(name, guid, parent) name,
#include "wal/maki/classes.def"
#undef TOLVEX_MAKI_CLASS
};

inline constexpr std::uint16_t class_number(ClassId id) {
    return static_cast<std::uint16_t>(id);
}

// The native rows, in the order of the native table (a row's number is its position), so a handler
// switches on the row a call names instead of comparing its name: `NativeId::System_getVolume`.
enum class NativeId : std::uint32_t {
#define TOLVEX_MAKI_NATIVE(cls, name, argc, kind) cls##_##name,
#include "wal/maki/natives.def"
#undef TOLVEX_MAKI_NATIVE
};

inline constexpr std::size_t CLASS_COUNT = 0
#define TOLVEX_MAKI_CLASS(name, guid, parent) +1
#include "wal/maki/classes.def"
#undef TOLVEX_MAKI_CLASS
    ;
inline constexpr std::size_t NATIVE_COUNT = 0
#define TOLVEX_MAKI_NATIVE(cls, name, argc, kind) +1
#include "wal/maki/natives.def"
#undef TOLVEX_MAKI_NATIVE
    ;

struct ClassParent {
    bool has_parent = false;
    std::uint16_t parent = 0;
};

struct NativeEntry {
    std::string name;          // ASCII lower case, the key that dispatch and handlers use
    std::string display_name;  // as written in the table
    std::uint16_t class_id = 0;
    bool is_event = false;
    std::uint8_t argc = 0;
};

struct ClassRegistry {
    std::vector<std::string> class_names;
    std::vector<ClassParent> parents;
    std::vector<std::unordered_map<std::string, std::uint32_t>> method_maps;
    std::unordered_map<std::string, std::uint16_t> name_map;
    std::unordered_map<std::string, std::uint16_t> guid_map;
    std::vector<NativeEntry> natives;
};

// The registry; the first call builds it.
[[nodiscard]] const ClassRegistry& class_registry();

// The class id of a name, ASCII case-insensitively ("component" names WindowHolder); 0 (Object) when
// the name is unknown.
[[nodiscard]] std::uint16_t class_id_by_name(std::string_view name);

// The class id of a GUID text in any letter case; none when the GUID names no built-in class.
[[nodiscard]] std::optional<std::uint16_t> class_id_by_guid(std::string_view guid_text);

// The native row of a method, searched from the class up its parents; the name in any letter case.
[[nodiscard]] std::optional<std::uint32_t> find_native_method(std::uint16_t class_id, std::string_view name);

// The name of a class id as the class table writes it; "Object" for an id outside the table.
[[nodiscard]] std::string_view class_name(std::uint16_t class_id);

// True when `ancestor` is the class itself or one of its parents.
[[nodiscard]] bool class_is_a(std::uint16_t class_id, std::uint16_t ancestor);

}  // namespace tolvex::wal::maki
