#pragma once
// An engine on a test skin with helpers for skin objects: making GUI objects, calling a native method on an
// object as a script would, and a recorder script whose variable listens to an object and logs the events
// it receives ("onSetPosition(12) onActivate(1) "). Test code only.

#include "support/wal/engine_fixture.h"
#include "support/wal/test_skin.h"
#include "wal/engine/core/method_call.h"
#include "wal/engine/core/value_assign.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/maki/class_registry.h"

#include <utility>

namespace tolvex::wal::engine {

// The assembly of a recorder script: its variable 1 ("obj", of `class_name`) listens, and each named event,
// with its count of arguments, appends "event(a,b) " to its variable 2 ("log").
inline std::string event_recorder_script(const std::vector<std::pair<std::string, int>>& events,
                                         std::string_view class_name) {
    std::string source = "class System\nclass " + std::string(class_name) + "\nvar sys System listen\nvar obj " +
                         std::string(class_name) + " listen\nvar log string \"\"\n";
    for (int i = 1; i <= 7; ++i)
        source += "var a" + std::to_string(i) + " null\n";
    std::string code;
    for (std::size_t e = 0; e < events.size(); ++e) {
        const auto& [event, argc] = events[e];
        source += "event obj " + event + " h" + std::to_string(e) + "\n";
        code += "h" + std::to_string(e) + ": ";
        for (int i = 1; i <= argc; ++i)
            code += "popto a" + std::to_string(i) + "; ";
        code += "push log; push log; push \"" + event + "(\"; add; ";
        for (int i = 1; i <= argc; ++i)
            code += std::string(i > 1 ? "push \",\"; add; " : "") + "push a" + std::to_string(i) + "; add; ";
        code += "push \") \"; add; assign; pop; ret\n";
    }
    return source + code;
}

class SkinFixture : public EngineFixture {
protected:
    SkinFixture() : SkinFixture(std::make_shared<testing::TestSkin>()) {}
    explicit SkinFixture(std::shared_ptr<testing::TestSkin> test_skin) : EngineFixture(test_skin), skin(*test_skin) {}

    // A GUI object under a parent (none: a parentless object, as layouts are), laid out.
    std::uint32_t object(std::optional<std::uint32_t> parent, WidgetKind kind, ParamList params = {},
                         std::string_view class_name = "GuiObject") {
        const auto id = new_gui_object(engine, parent.value_or(0xFFFFFFFFu), kind, class_name, std::move(params));
        EXPECT_TRUE(id);
        if (!parent)
            gui_record(engine, *id)->parent.reset();
        layout_object(engine, *id);
        return *id;
    }

    // A layout of the given size, the root of a test tree.
    std::uint32_t layout(std::int32_t w = 200, std::int32_t h = 100) {
        const std::uint32_t id = object(std::nullopt, WidgetKind::Layout, {{"id", "layout"}}, "Layout");
        gui_record(engine, id)->rect = {0, 0, w, h};
        gui_record(engine, id)->layout = id;
        return id;
    }

    // Calls a method as a script of class `class_name` would (the row found up the class chain).
    maki::MakiValue call(std::string_view class_name, std::string_view method, std::uint32_t target,
                         std::vector<maki::MakiValue> args = {}) {
        const auto row = maki::find_native_method(maki::class_id_by_name(class_name), method);
        EXPECT_TRUE(row) << class_name << "." << method;
        return row ? call_native(engine, 0, *row, target, args) : maki::MakiValue();
    }

    // Loads a script whose listening variable of `class_name` logs the named events; binds it to `target`.
    // Gives the script index; read the log with log_of.
    std::uint16_t record_events(std::uint32_t target, std::vector<std::pair<std::string, int>> events,
                                std::string_view class_name = "GuiObject") {
        const std::uint16_t s = load(event_recorder_script(events, class_name), "recorder.maki");
        (void)assign_variable(engine, s, 1, maki::MakiValue::object(target));
        return s;
    }

    std::string log_of(std::uint16_t recorder) const { return std::string(variable(recorder, 2).text()); }

    testing::TestSkin& skin;
};

}  // namespace tolvex::wal::engine
