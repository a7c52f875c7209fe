#pragma once
// ObjectSlot: one entry of the engine's object table, addressed by its position (the object id). A slot
// holds its kind, class and, on the heap, the script variables that listen to it, the values scripts
// attached to it and its kind's payload. A deleted object's slot stays in place, marked free and
// emptied, so ids never shift and are never reused.
// Engine thread. Never keep a reference into the table across a call that may run a script.

#include "wal/engine/core/container_record.h"
#include "wal/engine/core/gui_record.h"
#include "wal/maki/value/maki_value.h"
#include "wal/maki/value/shared_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvex::wal::engine {

enum class ObjectKind : std::uint8_t {
    System = 0,
    Gui = 1,
    Container = 2,
    Timer = 3,
    List = 4,  // also BitList
    Map = 5,
    PopupMenu = 6,
    ConfigItem = 7,
    ConfigAttribute = 8,
    ConfigGroup = 9,
    Plain = 10,
    Free = 255,
};

// A script variable that receives the object's events.
struct Listener {
    std::uint16_t script = 0;
    std::uint32_t variable = 0;

    bool operator==(const Listener&) const = default;
};

// A value that a script attached to the object under a name (ASCII lower case); one per script and name.
struct Member {
    maki::SharedText name;
    std::uint16_t script = 0;
    maki::MakiValue value;
};

struct TimerState {
    double next_due_ms = 0.0;
    std::int32_t delay_ms = 1000;
    bool running = false;
};

struct PopupEntry {
    std::string text;
    maki::MakiValue submenu = maki::MakiValue::absent_object();
    std::int32_t id = -1;
    bool checked = false;
    bool disabled = false;
    bool separator = false;
};

// The texts of the configuration handles: an item's text; an attribute's item text and name; a group's name.
struct ConfigHandle {
    std::string item;
    std::string name;
};

struct ObjectBody {
    std::vector<Listener> listeners;
    std::vector<Member> members;
    std::uint16_t system_script = 0;             // System
    std::unique_ptr<GuiRecord> gui;              // Gui
    std::unique_ptr<ContainerRecord> container;  // Container
    TimerState timer;                            // Timer
    std::vector<maki::MakiValue> list;           // List, BitList
    std::vector<PopupEntry> menu;                // PopupMenu
    ConfigHandle config;                         // ConfigItem, ConfigAttribute, ConfigGroup
};

struct ObjectSlot {
    ObjectKind kind = ObjectKind::Free;
    std::uint16_t class_id = 0;
    std::unique_ptr<ObjectBody> body;  // null exactly when the slot is free

    [[nodiscard]] bool is_free() const { return kind == ObjectKind::Free; }
};

}  // namespace tolvex::wal::engine
