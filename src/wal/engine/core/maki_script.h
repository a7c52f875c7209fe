#pragma once
// MakiScript: one loaded script: its tables as read, the bindings of its methods to native rows, its live
// variables, its event handlers by variable, and its own System object. Scripts are kept in the engine's
// script list for the engine's life and addressed by their position (the script index).
// Engine thread. The interpreter runs a script's handlers only while `enabled` holds.

#include "wal/engine/core/decoded_code.h"
#include "wal/maki/script_file.h"
#include "wal/maki/value/maki_value.h"
#include "wal/maki/value/shared_text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvex::wal::engine {

struct MethodBinding {
    bool bound = false;
    std::uint32_t native = 0;  // row of the native table; meaningless when not bound
    std::uint16_t argc = 0;
};

struct VariableSlot {
    bool from_variable = false;       // the declared type names another variable
    std::uint32_t type_variable = 0;  // that variable's index
    maki::MakiValue value;
    std::uint16_t declared = 0;  // the value kind the declared type gives (the kind tags of values)
    std::uint16_t class_id = 0;  // for object variables
    bool type_source = false;    // some variable's type names this one
    bool flag1 = false;          // an object variable that listens to the object it holds
    bool flag2 = false;          // version 23's creation flag
};

struct HandlerEntry {
    maki::SharedText event;  // the event's name in ASCII lower case
    std::uint32_t offset = 0;
    std::uint32_t start = 0;  // the instruction at that offset in the decoded code
};

struct MakiScript {
    std::vector<std::string> class_guids;
    std::vector<maki::MethodRow> methods;
    std::vector<maki::VariableRow> variable_decls;
    std::vector<maki::StringRow> string_inits;
    std::vector<maki::EventRow> event_decls;
    std::uint32_t version = 0;
    std::vector<MethodBinding> bindings;
    std::vector<VariableSlot> variables;
    std::vector<std::uint16_t> class_map;
    std::string param;
    std::vector<std::uint32_t> owned_objects;
    std::string name;
    std::optional<std::uint32_t> group;
    // The code as decoded at load, shared so that a running handler keeps it even if the script is changed
    // meanwhile.
    std::shared_ptr<const DecodedCode> shared_code;
    std::unordered_map<std::uint32_t, std::vector<HandlerEntry>> handlers;
    std::uint32_t system_object = 0;
    // Its onScriptLoaded waits until its group is placed (LoadEvent::WhenPlaced); the XUI parameters it
    // is to get afterwards wait with it.
    bool waits_for_placement = false;
    std::vector<std::pair<std::string, std::string>> waiting_xui_params;
    bool loaded = false;
    bool enabled = true;
};

}  // namespace tolvex::wal::engine
