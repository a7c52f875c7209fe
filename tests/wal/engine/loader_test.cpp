/*
 * Loads assembled scripts and checks what the loader leaves in the engine: class map, variables,
 * method bindings, handlers, objects and error texts. A successful load returns the script's index
 * in engine.scripts and has already raised onScriptLoaded by then; a failed one returns nothing
 * and adds one error that starts with the path it was given. The format version decides where
 * classes come from and whether declared objects are created; sources without a version line are
 * version 23. Tests that check debug lines start their log capture before loading, because the
 * lines are written during the load.
 */
#include "framework/log/log.h"
#include "support/wal/engine_fixture.h"
#include "wal/engine/core/script_loader.h"
#include "wal/maki/class_registry.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

using maki::class_number;
using maki::ClassId;
using maki::MakiValue;
using maki::ValueKind;

class Loader : public EngineFixture {};

TEST_F(Loader, a_failed_load_adds_one_error_text_and_nothing_else) {
    // A good script goes in first, so the checks below compare against an engine that already
    // holds objects and a script.
    const std::uint16_t first = load("class System\nvar sys System listen");
    const std::size_t objects = engine.objects.size();
    // The count line claims 9999 classes for a table of two. The source also declares a Timer to
    // create, so an object made before the failure and left behind would show in the object count.
    const auto bytes =
        testing::assemble_maki_or_fail("class System\nclass Timer\nvar t Timer create\ncount classes 9999");
    EXPECT_EQ(load_maki_script(engine, "skin/bad.maki", bytes, std::nullopt, ""), std::nullopt);
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0], "skin/bad.maki: bad table size");
    EXPECT_EQ(engine.objects.size(), objects);
    EXPECT_EQ(engine.scripts.size(), 1u);
    EXPECT_EQ(first, 0);
}

TEST_F(Loader, an_unknown_class_guid_maps_to_object_with_a_debug_line) {
    framework::log::Capture capture;
    const std::uint16_t s = load(R"(
        class System
        class {01234567-89AB-CDEF-0123-456789ABCDEF}
        var sys System listen
        var thing {01234567-89AB-CDEF-0123-456789ABCDEF}
    )");
    // Index 1 is the second class line. The unknown class falls back to number 0, Object, so the
    // load goes on and the variable still becomes an object variable.
    EXPECT_EQ(engine.scripts[s].class_map[1], 0);
    EXPECT_EQ(engine.scripts[s].variables[1].declared, 6);
    EXPECT_EQ(engine.scripts[s].variables[1].class_id, 0);
    EXPECT_TRUE(capture.contains(framework::log::Level::Debug, LOADER_LOG_TARGET,
                                 "maki: unknown class {01234567-89AB-CDEF-0123-456789ABCDEF}"));
}

TEST_F(Loader, binds_methods_in_any_case_up_the_parent_chain_and_logs_the_unbound_ones) {
    framework::log::Capture capture;
    const std::uint16_t s = load(R"(
        class System
        class Button
        var sys System listen
        method Button.GETID
        method Button.setActivated
        method Button.fly
        method #5.getVolume
    )");
    // Bindings follow the order of the method lines, and an unbound method keeps its entry, so the
    // numbers used by the code stay in step with the table.
    const auto& bindings = engine.scripts[s].bindings;
    ASSERT_EQ(bindings.size(), 4u);
    EXPECT_TRUE(bindings[0].bound);
    EXPECT_EQ(bindings[0].native, 1u);  // Object's getId
    EXPECT_TRUE(bindings[1].bound);
    EXPECT_EQ(bindings[1].argc, 1);
    EXPECT_FALSE(bindings[2].bound);
    // Class reference 5 in version 23 is map index -251: class 0, so only Object is searched.
    EXPECT_FALSE(bindings[3].bound);
    // The debug line names the class that the reference resolved to. That is why the last one
    // reads Object, although getVolume is a method of System.
    EXPECT_TRUE(capture.contains(framework::log::Level::Debug, LOADER_LOG_TARGET, "maki: unbound method Button.fly"));
    EXPECT_TRUE(
        capture.contains(framework::log::Level::Debug, LOADER_LOG_TARGET, "maki: unbound method Object.getVolume"));
}

TEST_F(Loader, gives_variables_their_first_values_by_type) {
    // Positions matter here: self is variable 6, and its type 65542 is 65536 + 6, which makes it
    // refer to itself. A var line added above it would make it refer to another variable.
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var i int -7
        var f float 1.5
        var d double value 0x3F800000
        var b bool value 0x100
        var t string
        var self #65542
        var n int 3
        string n "twelve"
        var nothing #1
    )");
    const auto& vars = engine.scripts[s].variables;
    EXPECT_EQ(vars[1].value.int_payload(), -7);
    EXPECT_EQ(vars[2].value.float_payload(), 1.5f);
    // 0x3F800000 is 1.0 as a single-precision number, so the first value of a double is read as a
    // float's bits and widened.
    EXPECT_EQ(vars[3].value.double_payload(), 1.0);
    EXPECT_EQ(vars[4].value.int_payload(), 0);  // only the low byte counts
    EXPECT_TRUE(vars[5].value.is(ValueKind::String));
    // A variable typed by itself resolves to itself 32 times and ends an object variable of class 0.
    EXPECT_EQ(vars[6].declared, 6);
    EXPECT_EQ(vars[6].class_id, 0);
    EXPECT_TRUE(vars[6].type_source);
    // A string constant for an int variable makes its value a string.
    EXPECT_EQ(vars[7].value.text(), "twelve");
    EXPECT_EQ(vars[7].declared, 1);
    EXPECT_EQ(vars[8].declared, 0);
}

TEST_F(Loader, only_version_23_creates_the_objects_its_variables_declare) {
    // Both versions put the System object into variable 0; only the Timer marked create tells them
    // apart.
    const std::uint16_t v22 = load("version 22\nclass System\nclass Timer\nvar sys System\nvar t Timer create");
    EXPECT_TRUE(variable(v22, 0).is_present_object());
    EXPECT_EQ(variable(v22, 0).object_id(), engine.scripts[v22].system_object);
    EXPECT_FALSE(variable(v22, 1).is_present_object());

    const std::uint16_t v23 = load("class System\nclass Timer\nvar sys System\nvar t Timer create\nvar u Timer");
    ASSERT_TRUE(variable(v23, 1).is_present_object());
    const std::uint32_t timer = variable(v23, 1).object_id();
    EXPECT_EQ(engine.objects[timer].kind, ObjectKind::Timer);
    EXPECT_EQ(engine.objects[timer].class_id, class_number(ClassId::Timer));
    // The System object is not in this list, though the script has one; it is kept separately in
    // system_object. The variable u, declared without create, adds nothing either.
    EXPECT_EQ(engine.scripts[v23].owned_objects, std::vector<std::uint32_t>{timer});
    EXPECT_FALSE(variable(v23, 2).is_present_object());
}

TEST_F(Loader, version_21_reads_classes_from_its_fixed_list) {
    // The source has no class lines, yet System, Timer and Layer resolve, so the 64 entries of the
    // map do not come from the script.
    const std::uint16_t s = load("version 21\nvar sys System listen\nvar t Timer create\nvar l Layer");
    EXPECT_EQ(engine.scripts[s].class_map.size(), 64u);
    EXPECT_EQ(engine.scripts[s].variables[0].class_id, class_number(ClassId::System));
    EXPECT_EQ(engine.scripts[s].variables[2].class_id, class_number(ClassId::Layer));
    EXPECT_FALSE(variable(s, 1).is_present_object());  // version 21 creates nothing but variable 0's System
}

TEST_F(Loader, drops_events_of_unbound_methods_and_keeps_handler_names_in_lower_case) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        event sys onSomethingElse a
        event sys ONQUIT b
        a: ret
        b: ret
    )");
    const auto& handlers = engine.scripts[s].handlers;
    // Handlers are grouped under the variable number, and 0 is sys. onSomethingElse names no known
    // method, so only the second event line leaves a handler.
    ASSERT_EQ(handlers.count(0), 1u);
    ASSERT_EQ(handlers.at(0).size(), 1u);
    EXPECT_EQ(handlers.at(0)[0].event.view(), "onquit");
    // The ret of a fills offset 0, so b starts at 1. Dropping the event does not remove its code
    // or move the offsets behind it.
    EXPECT_EQ(handlers.at(0)[0].offset, 1u);
}

TEST_F(Loader, raises_on_script_loaded_once_the_script_is_installed) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var seen int 0
        event sys onScriptLoaded start
        start: push seen; push 1; assign; ret
    )");
    // Nothing in the test raises an event; the 1 was written by the handler that ran inside load.
    // Its variables and code therefore have to be in place before onScriptLoaded is raised.
    EXPECT_EQ(variable(s, 1).int_payload(), 1);
    EXPECT_TRUE(engine.scripts[s].loaded);
    EXPECT_TRUE(engine.scripts[s].enabled);
    // The link runs both ways: the script knows its System object, and that object's body names
    // the script.
    EXPECT_EQ(engine.objects[engine.scripts[s].system_object].body->system_script, s);
}

TEST_F(Loader, scripts_stop_loading_at_the_engine_s_instructions_of_code) {
    // The limit is shared by the loaded scripts and may be reached exactly: 5 + 5 = 10 still
    // loads, while a third script would need 15 and is refused.
    engine.limits.code_instructions = 10;
    // Four instructions and the code's end: five decoded, so two scripts fill the engine's room.
    constexpr std::string_view FIVE = "class System\nvar sys System listen\nstart: nop; nop; nop; ret";
    (void)load(FIVE, "a.maki");
    (void)load(FIVE, "b.maki");
    const auto bytes = testing::assemble_maki_or_fail(FIVE);
    EXPECT_EQ(load_maki_script(engine, "c.maki", bytes, std::nullopt, ""), std::nullopt);
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0], "c.maki: more than 10 instructions of code in all scripts");
    EXPECT_EQ(engine.scripts.size(), 2u);
    unload_skin_engine(engine);
    // Unloading gives the room back; a count left at 10 would make the engine refuse the next
    // skin's scripts.
    EXPECT_EQ(engine.code_instructions, 0u);
}

}  // namespace
}  // namespace tolvex::wal::engine
