/*
 * Turns the bytes of a script file into a script installed in the engine, and starts it. Loading
 * first builds everything in a local MakiScript: the class map, from it the method bindings and
 * variables, from the bindings the handlers, and from the handlers' offsets the decoded code. Only
 * then does it append the System object and the script, create the objects that its variables
 * declare, and raise onScriptLoaded. A script loaded with WhenPlaced skips that event and is
 * started later by start_placed_scripts, once its group is among those placed.
 */
#include "wal/engine/core/script_loader.h"

#include "framework/log/log.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/core/value_assign.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/script_file.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace tolvex::wal::engine {

using maki::ClassId;
using maki::MakiValue;

namespace {

// Script indices are 16 bits wherever an object or a listener refers to a script.
constexpr std::size_t MAX_SCRIPTS = std::numeric_limits<std::uint16_t>::max();
// A variable's type may name another variable; this many steps resolve a chain.
constexpr int TYPE_CHAIN_STEPS = 32;

// Version 21 has no class table: its class references index this fixed list (64 places).
constexpr std::array<std::pair<std::uint8_t, ClassId>, 27> VERSION_21_CLASSES = {{
    {7, ClassId::Object},         {8, ClassId::System},
    {9, ClassId::Container},      {10, ClassId::Layout},
    {11, ClassId::Button},        {12, ClassId::Slider},
    {13, ClassId::Text},          {14, ClassId::Layer},
    {15, ClassId::AnimatedLayer}, {16, ClassId::Vis},
    {17, ClassId::WindowHolder},  {18, ClassId::ToggleButton},
    {19, ClassId::Timer},         {20, ClassId::Layer},
    {21, ClassId::GuiObject},     {22, ClassId::AnimatedLayer},
    {23, ClassId::Browser},       {24, ClassId::Edit},
    {25, ClassId::Map},           {26, ClassId::PopupMenu},
    {27, ClassId::Title},         {28, ClassId::ComponentBucket},
    {29, ClassId::Status},        {30, ClassId::Region},
    {32, ClassId::List},          {33, ClassId::BitList},
    {34, ClassId::EqVis},
}};

// Gives the class number for each class index that the file can use, with 0 for an unknown class.
// In version 21, places missing from the fixed list, such as 31, stay 0.
std::vector<std::uint16_t> build_class_map(const maki::ScriptFile& file) {
    std::vector<std::uint16_t> map;
    if (file.version == 21) {
        map.assign(64, 0);
        for (const auto& [index, id] : VERSION_21_CLASSES)
            map[index] = maki::class_number(id);
        return map;
    }
    map.reserve(file.class_guids.size());
    for (const std::string& guid : file.class_guids) {
        const auto id = maki::class_id_by_guid(guid);
        if (!id)
            framework::log::debug(LOADER_LOG_TARGET, "maki: unknown class " + guid);
        // An unknown class still takes its place in the map; leaving it out would shift each later
        // class to a wrong index.
        map.push_back(id.value_or(0));
    }
    return map;
}

// Version 21 uses the reference itself as the index, so 19 gives Timer; other versions count from
// FIRST_CLASS_TYPE. The subtraction is done in signed 64 bits, so a smaller reference turns
// negative and gives 0 instead of wrapping to a large index.
std::uint16_t class_of_reference(const std::vector<std::uint16_t>& class_map, std::uint32_t version,
                                 std::uint32_t reference) {
    const std::int64_t index = version == 21 ? static_cast<std::int64_t>(reference)
                                             : static_cast<std::int64_t>(reference) - maki::FIRST_CLASS_TYPE;
    if (index < 0 || index >= static_cast<std::int64_t>(class_map.size()))
        return 0;
    return class_map[static_cast<std::size_t>(index)];
}

// Makes one binding per method row, in file order. Calls and event rows refer to a method by its
// position, so a method that isn't found gets an unbound entry rather than none.
std::vector<MethodBinding> bind_methods(const maki::ScriptFile& file, const std::vector<std::uint16_t>& class_map) {
    const maki::ClassRegistry& registry = maki::class_registry();
    std::vector<MethodBinding> bindings;
    bindings.reserve(file.methods.size());
    for (const maki::MethodRow& method : file.methods) {
        const std::uint16_t class_id = class_of_reference(class_map, file.version, method.class_ref);
        const auto row = maki::find_native_method(class_id, method.name);
        if (!row) {
            framework::log::debug(LOADER_LOG_TARGET, "maki: unbound method " + std::string(maki::class_name(class_id)) +
                                                         "." + method.name);
            bindings.push_back({});
            continue;
        }
        bindings.push_back({true, *row, registry.natives[*row].argc});
    }
    return bindings;
}

std::vector<VariableSlot> make_variables(const maki::ScriptFile& file, const std::vector<std::uint16_t>& class_map) {
    const std::size_t count = file.variables.size();
    // The sources are collected in a pass of their own because a variable may be named as a type
    // by one that stands before or after it.
    std::vector<bool> type_sources(count, false);
    for (const maki::VariableRow& row : file.variables) {
        if (row.type >= maki::TYPE_FROM_VARIABLE && row.type - maki::TYPE_FROM_VARIABLE < count)
            type_sources[row.type - maki::TYPE_FROM_VARIABLE] = true;
    }
    std::vector<VariableSlot> variables;
    variables.reserve(count);
    for (std::size_t m = 0; m < count; ++m) {
        const maki::VariableRow& row = file.variables[m];
        VariableSlot var;
        var.from_variable = row.type >= maki::TYPE_FROM_VARIABLE;
        // This has a meaning only while from_variable holds; for other types the unsigned
        // subtraction wraps.
        var.type_variable = row.type - maki::TYPE_FROM_VARIABLE;
        var.type_source = type_sources[m];
        var.flag1 = row.flag1;
        var.flag2 = row.flag2;
        // 1. The base type, following variables named as types.
        std::uint32_t type = row.type;
        bool names_missing_variable = false;
        // If variable 5 names variable 2 as its type and variable 2 has type 2, the chain ends
        // after one step and variable 5 is an Int. The step limit stops variables that name each
        // other from looping forever.
        for (int step = 0; step < TYPE_CHAIN_STEPS && type >= maki::TYPE_FROM_VARIABLE; ++step) {
            const std::uint32_t named = type - maki::TYPE_FROM_VARIABLE;
            if (named >= count) {
                names_missing_variable = true;
                break;
            }
            type = file.variables[named].type;
        }
        // 2. The first value by base type.
        if (names_missing_variable) {
            // Kind 0 with the default value is also what remains when no branch below fits the
            // type.
            var.declared = 0;
        } else if (type == 2) {
            var.declared = 1;
            var.value = MakiValue::from_int(static_cast<std::int32_t>(row.value));
        } else if (type == 3) {
            var.declared = 2;
            var.value = MakiValue::from_float(std::bit_cast<float>(row.value));
        } else if (type == 4) {
            var.declared = 3;
            // A double is stored in the file as the bits of a 32-bit float and widened here:
            // 0x3F800000 gives 1.0.
            var.value = MakiValue::from_double(std::bit_cast<float>(row.value));
        } else if (type == 5) {
            var.declared = 4;
            // Only the low byte counts, so 0x0100 is false and 0x0001 is true.
            var.value = MakiValue::from_bool((row.value & 0xFF) != 0 ? 1 : 0);
        } else if (type == 6) {
            var.declared = 5;
            var.value = MakiValue::from_text("");
        } else if ((file.version != 21 && type >= maki::FIRST_CLASS_TYPE) || (file.version == 21 && type >= 7)) {
            var.declared = 6;
            // Object variables start out absent; load_maki_script fills some of them once the
            // script is in the engine's list.
            var.value = MakiValue::absent_object();
            var.class_id = class_of_reference(class_map, file.version, type);
        }
        variables.push_back(std::move(var));
    }
    return variables;
}

// Groups the handlers by the variable whose events they take, keeping the file's order within each
// variable. Events whose method is unbound are dropped. `start` stays 0 here, because it is known
// only after the code is decoded, and decoding in turn needs these offsets.
std::unordered_map<std::uint32_t, std::vector<HandlerEntry>> bind_handlers(const maki::ScriptFile& file,
                                                                           const std::vector<MethodBinding>& bindings) {
    const maki::ClassRegistry& registry = maki::class_registry();
    std::unordered_map<std::uint32_t, std::vector<HandlerEntry>> handlers;
    for (const maki::EventRow& row : file.events) {
        const MethodBinding& binding = bindings[row.method];
        if (!binding.bound)
            continue;
        // The name is taken from the native row rather than from the file's own spelling.
        handlers[row.variable].push_back({maki::SharedText(registry.natives[binding.native].name), row.offset});
    }
    return handlers;
}

void record_load_failure(SkinEngine& engine, std::string_view name, std::string_view message) {
    std::string text = std::string(name) + ": " + std::string(message);
    framework::log::debug(LOADER_LOG_TARGET, "maki: " + text);
    // The log gets each failure, but the engine's list stops growing at its limit.
    if (engine.errors.size() < engine.limits.kept_errors)
        engine.errors.push_back(std::move(text));
}

}  // namespace

// Each failing return comes before the script is appended to engine.scripts, so a failed load
// leaves no half-installed script behind. The script index is given back even when onScriptLoaded
// is put off.
std::optional<std::uint16_t> load_maki_script(SkinEngine& engine, std::string_view name,
                                              std::span<const std::uint8_t> data, std::optional<std::uint32_t> group,
                                              std::string_view param, LoadEvent load_event) {
    DispatchScope scope(engine);
    (void)maki::class_registry();
    auto file = maki::read_script_file(data);
    if (!file) {
        record_load_failure(engine, name, file.error());
        return std::nullopt;
    }
    // With at most 65535 scripts the highest index is 65534, which fits the 16-bit script numbers.
    if (engine.scripts.size() >= MAX_SCRIPTS) {
        record_load_failure(engine, name, "more than " + std::to_string(MAX_SCRIPTS) + " scripts");
        return std::nullopt;
    }

    MakiScript script;
    script.class_map = build_class_map(*file);
    script.bindings = bind_methods(*file, script.class_map);
    script.variables = make_variables(*file, script.class_map);
    // String constants replace their variable's value, whatever its declared kind.
    for (const maki::StringRow& row : file->strings)
        script.variables[row.variable].value = MakiValue::from_text(row.text);
    script.handlers = bind_handlers(*file, script.bindings);
    // The code, decoded with the handlers' starts, within what is left of the engine's instructions.
    std::vector<std::uint32_t> offsets;
    // Offsets are gathered in the map's own iteration order. The loop after decoding relies on
    // meeting the entries in the same order, so the handlers must not be changed in between.
    for (const auto& [variable, entries] : script.handlers) {
        for (const HandlerEntry& entry : entries)
            offsets.push_back(entry.offset);
    }
    // With a limit of 1000 and 400 instructions in use, 600 are left. The min makes the room 0,
    // not a wrapped huge number, if the count is ever above the limit.
    const std::size_t room =
        engine.limits.code_instructions - std::min(engine.code_instructions, engine.limits.code_instructions);
    auto decoded = decode_code(file->code, offsets, room);
    if (!decoded) {
        record_load_failure(
            engine, name,
            "more than " + std::to_string(engine.limits.code_instructions) + " instructions of code in all scripts");
        return std::nullopt;
    }
    // The n-th start belongs to the n-th offset gathered above.
    std::size_t next_start = 0;
    for (auto& [variable, entries] : script.handlers) {
        for (HandlerEntry& entry : entries)
            entry.start = decoded->starts[next_start++];
    }

    // Installing: the System object first, then the script, then its declared objects.
    const auto s = static_cast<std::uint16_t>(engine.scripts.size());
    // This is the last step that can refuse the load. The index `s` is already fixed although the
    // script is not in the list yet, so nothing may append another script before it is.
    const auto system_object = append_object(engine, ObjectKind::System, maki::class_number(ClassId::System));
    if (!system_object) {
        record_load_failure(engine, name, "no room for the script's objects");
        return std::nullopt;
    }
    engine.objects[*system_object].body->system_script = s;
    script.version = file->version;
    // The file's tables are moved out only now, since the bindings, variables and handlers above
    // were built from them.
    script.class_guids = std::move(file->class_guids);
    script.methods = std::move(file->methods);
    script.variable_decls = std::move(file->variables);
    script.string_inits = std::move(file->strings);
    script.event_decls = std::move(file->events);
    // The count must be taken before the next line moves the decoded code away.
    engine.code_instructions += decoded->instructions.size();
    script.shared_code = std::make_shared<const DecodedCode>(std::move(*decoded));
    script.system_object = *system_object;
    script.name = std::string(name);
    script.param = std::string(param);
    script.group = group;
    // The script has to be in the list before its objects are made, because new_script_object
    // records ownership only for an index within the list. From here on `script` is moved from,
    // and the code goes through engine.scripts[s].
    engine.scripts.push_back(std::move(script));

    // The earlier value is put back after the loop, as a script may be loaded while a handler of
    // another one is running.
    const auto previous_running = engine.guard.running_script;
    engine.guard.running_script = s;
    const std::size_t variable_count = engine.scripts[s].variables.size();
    for (std::uint32_t m = 0; m < variable_count; ++m) {
        const VariableSlot& var = engine.scripts[s].variables[m];
        if (var.declared != 6)
            continue;
        // Variable 0, if it is an object variable, gets a value in each version. Others get one
        // only in version 23 with flag2 set, and otherwise stay absent.
        const bool creates = m == 0 || (engine.scripts[s].version == 23 && var.flag2);
        if (!creates)
            continue;
        MakiValue value = MakiValue::absent_object();
        // Variables of class System share the script's one System object instead of getting new
        // ones.
        if (m == 0 || var.class_id == maki::class_number(ClassId::System)) {
            // If the class can't be created by scripts or a cap is reached, the absent object is
            // assigned and the load goes on.
            value = MakiValue::object(*system_object);
        } else if (const auto made = new_script_object(engine, s, var.class_id)) {
            value = MakiValue::object(*made);
        }
        (void)assign_variable(engine, s, m, std::move(value));
    }
    engine.guard.running_script = previous_running;

    // Set before onScriptLoaded is raised, so the script already counts as loaded while its
    // handlers run.
    engine.scripts[s].loaded = true;
    if (load_event == LoadEvent::WhenPlaced) {
        engine.scripts[s].waits_for_placement = true;
        // start_placed_scripts lowers this count again for each script it starts, and stops
        // looking when it reaches 0.
        ++engine.scripts_waiting;
        return s;
    }
    (void)run_maki_event(engine, *system_object, "onScriptLoaded", {});
    return s;
}

// Starts the waiting scripts whose group is in `placed`, in the order of the script list; a
// waiting script without a group is passed over. The loop goes by index and reads the size afresh
// each time, so it also reaches scripts that a handler appends.
void start_placed_scripts(SkinEngine& engine, const std::vector<std::uint32_t>& placed) {
    for (std::size_t s = 0; s < engine.scripts.size() && engine.scripts_waiting > 0; ++s) {
        MakiScript& script = engine.scripts[s];
        if (!script.waits_for_placement || !script.group ||
            std::find(placed.begin(), placed.end(), *script.group) == placed.end())
            continue;
        // The flag and the count change before any event runs, so a nested call doesn't start the
        // same script twice.
        script.waits_for_placement = false;
        --engine.scripts_waiting;
        const std::uint32_t system = script.system_object;
        // The parameters are moved into a local list, which stays valid if the script list is
        // reallocated during the events. They are sent after onScriptLoaded, in the order in which
        // they were stored.
        const auto xui_params = std::move(script.waiting_xui_params);
        // The script list may grow while the events run (a handler loading more scripts): no reference
        // into it is kept across them.
        (void)run_maki_event(engine, system, "onScriptLoaded", {});
        for (const auto& [name, value] : xui_params) {
            const std::array<maki::MakiValue, 2> args{maki::MakiValue::from_text(name),
                                                      maki::MakiValue::from_text(value)};
            (void)run_maki_event(engine, system, "onSetXuiParam", args);
        }
    }
}

}  // namespace tolvex::wal::engine
