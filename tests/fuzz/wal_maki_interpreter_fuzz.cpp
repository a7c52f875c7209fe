// Fuzz target: the interpreter over a loaded script. The input's first eight bytes choose the offsets of four
// handlers and the rest is the bytecode, placed in a fixed, valid script whose variables and methods reach
// System, Timer, List, BitList, PopupMenu, groups and GUI objects. The script loads, its events run, the engine
// ticks and takes player snapshots, and it is unloaded. Runs end at their limits, never in a crash.

#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/core/script_loader.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/core/value_assign.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/activation.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/maki/class_registry.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tolvex::wal;
using namespace tolvex::wal::engine;

class StillClock final : public framework::tasks::Clock {
public:
    framework::tasks::Instant now() const override { return {}; }
    std::int64_t wall_ms() const override { return 1'700'000'000'000; }
    double framework_ms() const override { return 0.0; }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return -7200; }
};

// Every group id has a definition: a group with a layer and a text in it.
class FuzzSkin final : public SkinAccess {
public:
    bool has_group_definition(std::string_view) const override { return true; }
    std::optional<std::uint32_t> instantiate_group(SkinEngine& engine, std::uint32_t parent,
                                                   std::string_view group_id) const override {
        const auto group = new_gui_object(engine, parent, WidgetKind::Group, "Group", {{"id", std::string(group_id)}});
        if (!group)
            return std::nullopt;
        (void)new_gui_object(engine, *group, WidgetKind::Layer, "Layer", {{"id", "layer"}, {"x", "3"}});
        (void)new_gui_object(engine, *group, WidgetKind::Text, "Text", {{"id", "text"}, {"display", "time"}});
        layout_object(engine, *group);
        return group;
    }
};

class Writer {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void text(std::string_view value) {
        u16(static_cast<std::uint16_t>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
    }
    std::vector<std::uint8_t> bytes;
};

// The classes of the script, in class-table order; a class reference is 256 plus the position.
constexpr std::string_view CLASSES[] = {"System",    "Timer",     "List", "BitList", "Group",
                                        "GuiObject", "PopupMenu", "Text", "Slider",  "WinampConfig"};

struct MethodRow {
    std::uint32_t class_index;
    std::string_view name;
};

constexpr MethodRow METHODS[] = {
    {0, "setPublicString"},
    {0, "getPublicString"},
    {0, "strupper"},
    {0, "newGroup"},
    {0, "getToken"},
    {0, "onQuit"},
    {0, "setVolume"},
    {0, "onVolumeChanged"},
    {0, "floatToString"},
    {0, "strmid"},
    {1, "setDelay"},
    {1, "start"},
    {1, "onTimer"},
    {2, "addItem"},
    {2, "enumItem"},
    {3, "setItem"},
    {4, "init"},
    {5, "setXmlParam"},
    {5, "resize"},
    {5, "gotoTarget"},
    {5, "setTargetX"},
    {5, "findObject"},
    {6, "addCommand"},
    {7, "setText"},
    {8, "setPosition"},
    {9, "getGroup"},
    {0, "getDateYear"},
    {0, "random"},
    {5, "leftClick"},
    {5, "sendAction"},
    {0, "onScriptLoaded"},
};

std::vector<std::uint8_t> build_script(const std::uint8_t* data, std::size_t size) {
    const auto offset = [&](std::size_t at) -> std::uint32_t {
        return at + 1 < size ? static_cast<std::uint32_t>(data[at] | (data[at + 1] << 8)) : 0;
    };
    const std::size_t code_start = size < 8 ? size : 8;
    Writer w;
    w.u8('F');
    w.u8('G');
    w.u16(0);
    w.u32(23);
    w.u32(static_cast<std::uint32_t>(std::size(CLASSES)));
    for (const std::string_view name : CLASSES) {
        const std::uint16_t id = maki::class_id_by_name(name);
        for (const auto& [text, class_id] : maki::class_registry().guid_map) {
            if (class_id != id)
                continue;
            // The GUID text's 32 hexadecimal digits, then its first three fields little-endian.
            std::vector<std::uint8_t> raw;
            for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                if (!std::isxdigit(static_cast<unsigned char>(text[i])))
                    continue;
                const auto nibble = [](char c) {
                    return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
                };
                raw.push_back(static_cast<std::uint8_t>(nibble(text[i]) << 4 | nibble(text[i + 1])));
                ++i;
            }
            const std::uint8_t order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
            for (const std::uint8_t k : order)
                w.u8(raw[k]);
        }
    }
    w.u32(static_cast<std::uint32_t>(std::size(METHODS)));
    for (const MethodRow& method : METHODS) {
        w.u32(256 + method.class_index);
        w.text(method.name);
    }
    // Variables: type, value, ignored, listen flag, create flag.
    struct Var {
        std::uint32_t type, value;
        std::uint8_t listen, create;
    };
    const Var vars[] = {
        {256, 0, 1, 0},         // 0 sys
        {257, 0, 1, 1},         // 1 timer
        {258, 0, 0, 1},         // 2 list
        {259, 0, 0, 1},         // 3 bit list
        {260, 0, 1, 0},         // 4 group
        {261, 0, 1, 0},         // 5 gui object
        {262, 0, 0, 1},         // 6 popup menu
        {6, 0, 0, 0},           // 7 text "out"
        {2, 7, 0, 0},           // 8 int
        {3, 0x3FC00000, 0, 0},  // 9 float 1.5
        {4, 0xC0200000, 0, 0},  // 10 double -2.5
        {5, 1, 0, 0},           // 11 bool
        {0, 0, 0, 0},           // 12 null
        {65536 + 5, 0, 1, 0},   // 13 typed by variable 5
        {265, 0, 0, 1},         // 14 WinampConfig
        {6, 0, 0, 0},           // 15 text "grp"
    };
    w.u32(static_cast<std::uint32_t>(std::size(vars)));
    for (const Var& var : vars) {
        w.u32(var.type);
        w.u32(var.value);
        w.u32(0);
        w.u8(var.listen);
        w.u8(var.create);
    }
    w.u32(2);
    w.u32(7);
    w.text("out");
    w.u32(15);
    w.text("grp");
    // Events: variable, method, code offset.
    w.u32(6);
    w.u32(0), w.u32(30), w.u32(offset(0));   // sys onScriptLoaded
    w.u32(0), w.u32(5), w.u32(offset(0));    // sys onQuit
    w.u32(1), w.u32(12), w.u32(offset(2));   // timer onTimer
    w.u32(0), w.u32(7), w.u32(offset(4));    // sys onVolumeChanged
    w.u32(5), w.u32(5), w.u32(offset(6));    // the gui object's variable, onQuit
    w.u32(13), w.u32(12), w.u32(offset(2));  // the typed variable
    w.u32(static_cast<std::uint32_t>(size - code_start));
    w.bytes.insert(w.bytes.end(), data + code_start, data + size);
    return w.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const StillClock clock;
    SkinEngine engine = new_skin_engine(std::make_shared<FuzzSkin>(), clock);
    engine.limits.instructions_per_run = 20'000;
    engine.limits.instructions_per_dispatch = 200'000;
    engine.limits.live_objects = 2'000;
    engine.limits.list_values = 10'000;
    engine.limits.text_bytes = 64 * 1024;
    // A layout with a button, for the script's GUI object variable.
    const auto layout = new_gui_object(engine, 0xFFFFFFFFu, WidgetKind::Layout, "Layout", {{"id", "main"}});
    const auto button =
        new_gui_object(engine, *layout, WidgetKind::Button, "Button", {{"id", "b"}, {"action", "play"}});
    gui_record(engine, *layout)->parent.reset();
    gui_record(engine, *layout)->rect = {0, 0, 100, 50};
    const std::vector<std::uint8_t> script = build_script(data, size);
    if (const auto s = load_maki_script(engine, "fuzz.maki", script, std::nullopt, "param")) {
        (void)assign_variable(engine, *s, 5, maki::MakiValue::object(*button));
        (void)run_maki_event(engine, engine.scripts[*s].system_object, "onQuit", {});
        (void)run_maki_event(engine, *button, "onQuit", {});
        std::vector<maki::MakiValue> args{maki::MakiValue::object(*button)};
        (void)run_maki_event(engine, engine.scripts[*s].system_object, "onQuit", args);
        activate_object(engine, *button, MouseButton::Left);
        PlayerSnapshot snapshot = initial_player_snapshot();
        for (int frame = 1; frame <= 3; ++frame) {
            snapshot.volume = 100 + frame;
            snapshot.status = frame % 2;
            dispatch_player_events(engine, snapshot);
            tick_skin_engine(engine, frame * 1000.0);
        }
    }
    unload_skin_engine(engine);
    return 0;
}
