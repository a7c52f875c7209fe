/*
 * Checks how script values are converted and stored: conversion to a declared kind, assignment to
 * a numbered script variable, and assignment through a reference to a named member. Variable and
 * member stores are expected to convert as the direct calls do and to hand back the converted
 * value. For objects, a store into a listening variable also changes the listener list on the
 * object's body, so the tests read engine state as well as results.
 */
#include "wal/engine/core/value_assign.h"

#include "framework/log/log.h"
#include "support/wal/engine_fixture.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/object_table.h"
#include "wal/maki/class_registry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex::wal::engine {
namespace {

using maki::class_number;
using maki::ClassId;
using maki::MakiValue;
using maki::ValueKind;

class ValueAssign : public EngineFixture {};

TEST_F(ValueAssign, converts_to_declared_kinds) {
    EXPECT_EQ(convert_value(engine, MakiValue::from_text("abc"), 4, 0).int_payload(), 0);
    // Doubles outside the 32-bit range clamp to its nearer end: 3e10 gives 2147483647. The
    // smallest value is written as a subtraction because 2147483648 does not fit an int before its
    // sign is applied.
    EXPECT_EQ(convert_value(engine, MakiValue::from_double(3e10), 1, 0).int_payload(), 2147483647);
    EXPECT_EQ(convert_value(engine, MakiValue::from_double(-3e10), 1, 0).int_payload(), -2147483647 - 1);
    EXPECT_EQ(convert_value(engine, MakiValue::from_float(std::nanf("")), 1, 0).int_payload(), 0);
    EXPECT_EQ(convert_value(engine, MakiValue::from_int(7), 5, 0).text(), "7");
    EXPECT_EQ(convert_value(engine, MakiValue::from_bool(1), 2, 0).float_payload(), 1.0f);
    const MakiValue text = MakiValue::from_text("shared");
    // Converting a text to the text kind must hand on the same block, not a copy with equal
    // characters.
    EXPECT_EQ(convert_value(engine, text, 5, 0).shared_text().block(), text.shared_text().block());
}

TEST_F(ValueAssign, an_object_of_another_class_line_becomes_absent_with_a_debug_line) {
    const auto timer = new_script_object(engine, 0, class_number(ClassId::Timer));
    // The capture has to exist before the conversions, or the debug line checked below would not
    // be in it.
    framework::log::Capture capture;
    EXPECT_TRUE(convert_value(engine, MakiValue::object(*timer), 6, class_number(ClassId::Object)).is_present_object());
    EXPECT_FALSE(convert_value(engine, MakiValue::object(*timer), 6, class_number(ClassId::List)).is_present_object());
    EXPECT_TRUE(
        capture.contains(framework::log::Level::Debug, ENGINE_LOG_TARGET, "maki: a Timer assigned to a List variable"));
    EXPECT_FALSE(convert_value(engine, MakiValue::object(999), 6, 0).is_present_object());
}

TEST_F(ValueAssign, a_listening_variable_moves_its_own_pair_and_leaves_the_chain_pairs) {
    // c's type names b, b's names a: assigning to c tracks c, then b and a.
    const std::uint16_t s = load(R"(
        class System
        class Timer
        var sys System
        var a Timer
        var b @a
        var c @b listen
    )");
    const auto first = new_script_object(engine, s, class_number(ClassId::Timer));
    const auto second = new_script_object(engine, s, class_number(ClassId::Timer));
    (void)assign_variable(engine, s, 3, MakiValue::object(*first));
    (void)assign_variable(engine, s, 3, MakiValue::object(*first));
    // The same object was assigned twice, yet three pairs are expected and not six: a repeated
    // assignment adds no duplicates. The variable's own pair comes first, then those along its
    // type chain.
    const std::vector<Listener> chain = {{s, 3}, {s, 2}, {s, 1}};
    EXPECT_EQ(engine.objects[*first].body->listeners, chain);
    (void)assign_variable(engine, s, 3, MakiValue::object(*second));
    // The first object loses {s, 3} and keeps the pairs of b and a, while the second gains all
    // three.
    EXPECT_EQ(engine.objects[*first].body->listeners, (std::vector<Listener>{{s, 2}, {s, 1}}));
    EXPECT_EQ(engine.objects[*second].body->listeners, chain);
}

TEST_F(ValueAssign, assigns_variables_with_conversion_and_ignores_missing_ones) {
    const std::uint16_t s = load("class System\nvar sys System\nvar n int");
    const MakiValue stored = assign_variable(engine, s, 1, MakiValue::from_text("12"));
    EXPECT_TRUE(stored.is(ValueKind::Int));
    EXPECT_EQ(stored.int_payload(), 12);
    EXPECT_EQ(variable(s, 1).int_payload(), 12);
    // Index 99 lies past the script's two variables, so the result is Null, not the integer passed
    // in.
    EXPECT_TRUE(assign_variable(engine, s, 99, MakiValue::from_int(1)).is(ValueKind::Null));
}

TEST_F(ValueAssign, members_are_kept_per_script_and_name) {
    const auto list = new_script_object(engine, 0, class_number(ClassId::List));
    ValueRef ref{RefKind::Member, 0, *list, 1, 0, maki::SharedText("width")};
    EXPECT_EQ(assign_through_ref(engine, ref, MakiValue::from_text("5")).int_payload(), 5);
    EXPECT_EQ(assign_through_ref(engine, ref, MakiValue::from_int(6)).int_payload(), 6);
    ValueRef other = ref;
    other.script = 1;
    (void)assign_through_ref(engine, other, MakiValue::from_int(9));
    const auto& members = engine.objects[*list].body->members;
    // Three stores leave two members: 6 replaced 5 under the same script and name, and script 1
    // got an entry of its own. The assertion stops the test before the indexing below if one is
    // absent.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].value.int_payload(), 6);
    EXPECT_EQ(members[1].value.int_payload(), 9);
    EXPECT_TRUE(assign_through_ref(engine, {}, MakiValue::from_int(3)).is(ValueKind::Int));
}

}  // namespace
}  // namespace tolvex::wal::engine
