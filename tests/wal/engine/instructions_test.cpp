/*
 * Runs short pieces of script code and compares the text of the value they leave, together with
 * any error they report. One parameterized test wraps each table row in the same script, which
 * stores the value while it loads, so reading the store after the load is enough. A separate test
 * covers what delete does to the engine's own records, which a stored text cannot show. A new case
 * is usually just a new row, provided it leaves exactly one value on the stack.
 */
#include "support/wal/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex::wal::engine {
namespace {

// Each snippet leaves one value on the stack; the script stores its text as the public value "out". A call
// pops its first argument first, so the code pushes the last argument first.
struct Snippet {
    std::string_view name;
    // May use the variables that the test's script declares, such as nothing, big, flag, text41
    // and list.
    std::string_view code;
    // The text also gives away the type of the value: 1.5 as a float reads "1.500000", while the
    // double from 2 + 3 reads "5".
    std::string_view out;
    // Written without the "test.maki: " in front, which the test adds.
    std::string_view error = {};  // the one error the snippet reports, if any
};

// Some rows are easier to follow with their numbers. Shifting by 33 uses the low five bits, 33 -
// 32 = 1, so 1 becomes 2. True counts as 1 in bit operations: 1 and 6 share no bit and give 0, 1
// and 7 give 1, and 1 or 6 gives 7. A modulo takes the sign of the dividend, so -7 by 3 leaves -1.
// For pow the base is pushed last, so 21 and then 10 means 10 to the power 21. Rows that divide by
// zero expect both a value of 0 and an error.
const Snippet SNIPPETS[] = {
    // Equality and order with Null, objects and NaN.
    {"null_equals_int_0", "push null; push 0; eq", "1"},
    {"int_0_equals_null", "push 0; push null; eq", "1"},
    {"null_is_not_the_empty_text", "push null; push \"\"; eq", "0"},
    {"two_absent_objects_are_equal", "push nothing; push nothing2; eq", "1"},
    {"an_absent_object_equals_int_0", "push nothing; push 0; eq", "1"},
    {"a_present_object_is_not_int_0", "push sys; push 0; eq", "0"},
    {"text_5_equals_int_5", "push \"5\"; push 5; eq", "1"},
    {"int_5_equals_text_5_9", "push 5; push \"5.9\"; eq", "1"},
    {"null_is_not_less_than_1", "push null; push 1; lt", "0"},
    {"null_is_not_at_least_1", "push null; push 1; ge", "0"},
    {"nan_differs_from_nan", "push sys; push -1; call System.sqrt; push sys; push -1; call System.sqrt; ne", "1"},
    {"nan_is_not_less", "push sys; push -1; call System.sqrt; push 1; lt", "0"},
    {"texts_differ_by_utf16_order", "push \"b\"; push \"a\"; gt", "1"},
    // Arithmetic.
    {"two_ints_add_to_a_double", "push 2; push 3; add", "5"},
    {"an_int_and_a_text_concatenate", "push 2; push \"3\"; add", "23"},
    {"an_absent_object_adds_no_text", "push nothing; push \"x\"; add", "x"},
    {"a_float_and_the_empty_text", "push 1.5f; push \"\"; add", "1.500000"},
    {"text_minus_int", "push \"10\"; push 4; sub", "6"},
    {"division_by_zero", "push 1; push 0; div", "0", "division by zero"},
    {"division_by_negative_zero", "push 1; push 0.0; neg; div", "0", "division by zero"},
    {"negative_modulo_keeps_the_dividend_sign", "push -7; push 3; mod", "-1"},
    {"modulo_by_zero", "push 5; push 0; mod", "0", "modulo by zero"},
    {"smallest_int_modulo_minus_1", "push -2147483648; push -1; mod", "0"},
    {"float_modulo_stays_float", "push 7.5f; push 2; mod", "1.000000"},
    {"shift_left_by_33_shifts_by_1", "push 1; push 33; shl", "2"},
    {"shift_right_keeps_the_sign", "push -8; push 1; shr", "-4"},
    {"bool_and_6_is_0", "push true; push 6; and", "0"},
    {"bool_and_7_is_1", "push true; push 7; and", "1"},
    {"bool_or_6_keeps_6", "push true; push 6; or", "7"},
    {"neg_of_the_smallest_int_wraps", "push -2147483648; neg", "-2147483648"},
    {"neg_of_a_text", "push \"5\"; neg", "5", "negation of a non-number"},
    {"neg_of_zero_double_is_negative_zero", "push 0.0; neg", "-0"},
    {"bit_not_of_null_is_minus_1", "push null; bnot", "-1"},
    // Logic.
    {"not_of_text_0_is_false", "push \"0\"; not", "0"},
    {"not_of_the_empty_text_is_true", "push \"\"; not", "1"},
    {"text_0_and_true_is_false", "push \"0\"; push true; land", "0"},
    {"text_0_or_true_is_true", "push \"0\"; push true; lor", "1"},
    // Increments.
    {"post_increment_pushes_the_old_value", "push big; postinc", "2147483647"},
    {"post_increment_wraps", "push big; postinc; pop; push big", "-2147483648"},
    {"pre_increment_of_a_bool", "push flag; preinc", "1"},
    {"pre_increment_of_a_text_in_an_int_variable", "push text41; preinc", "41", "increment of a non-number"},
    {"increment_without_reference_stores_nothing_but_pushes", "push 5; push 1; add; preinc", "7"},
    // Members, New and Delete.
    {"a_missing_member_reads_its_default", "push list; push \"width\"; member int", "0"},
    {"a_member_takes_the_converted_value", "push list; push \"width\"; member int; push \"7\"; assign", "7"},
    {"a_member_keeps_its_value",
     "push list; push \"W\"; member int; push 9; assign; pop; push list; push \"w\"; member int", "9"},
    {"a_member_of_nothing", "push nothing; push \"w\"; member int; push 3; assign", "3", "member of a null object"},
    {"new_makes_an_object", "push sys; new List; call System.isObjectValid", "1"},
    {"new_of_a_class_scripts_cannot_make", "push sys; new Layer; call System.isObjectValid", "0"},
    {"delete_frees_the_object", "push list; delete; pop; push sys; push list; call System.isObjectValid", "0"},
    // Jump truth: the empty text and a negative zero float jump as true.
    {"empty_text_is_true_for_jumps", "push \"\"; jz no; push \"yes\"; jmp end; no: push \"no\"; end: nop", "yes"},
    {"negative_zero_float_is_true_for_jumps", "push -0.0f; jz no; push \"yes\"; jmp end; no: push \"no\"; end: nop",
     "yes"},
    {"half_double_is_true_for_jumps", "push 0.5; jz no; push \"yes\"; jmp end; no: push \"no\"; end: nop", "yes"},
    // Text and number readings.
    {"text_to_int_of_a_unit", "push sys; push \"  42px\"; call System.StringToInteger", "42"},
    {"text_to_int_clamps", "push sys; push \"99999999999\"; call System.StringToInteger", "2147483647"},
    {"text_to_float_of_a_cut_exponent", "push sys; push \"1e\"; call System.stringToFloat", "1.000000"},
    {"double_1e21_has_no_exponent", "push sys; push 21; push 10; call System.pow", "1000000000000000000000"},
    {"double_1e_minus_7_has_no_exponent", "push sys; push -7; push 10; call System.pow", "0.0000001"},
};

class Instructions : public EngineFixture, public ::testing::WithParamInterface<Snippet> {};

TEST_P(Instructions, store_their_value) {
    // The variables nothing and nothing2 are never assigned and so stand for absent objects. The
    // variable big holds the largest int, so one increment wraps it, and text41 is declared as an
    // int but given a text, to show that an increment goes by the value held.
    std::string source = R"(
        class System
        class List
        var sys System listen
        var nothing System
        var nothing2 System
        var big int 2147483647
        var flag bool 0
        var text41 int 0
        string text41 "41"
        var list List create
        event sys onScriptLoaded start
        start: push sys;
    )";
    // The object for the final call is already on the stack, below the snippet's value, and the
    // name "out" goes on top. A snippet that left two values or none would make the call take the
    // wrong object.
    source += GetParam().code;
    source += "\npush \"out\"; call System.setPublicString argc 2; pop; ret\n";
    (void)load(source);
    EXPECT_EQ(stored("out"), GetParam().out);
    if (GetParam().error.empty()) {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(engine.errors.empty()) << engine.errors.front();
    } else {
        // Ends the test if the count is wrong, because the next line reads the first error.
        ASSERT_EQ(engine.errors.size(), 1u);
        EXPECT_EQ(engine.errors[0], "test.maki: " + std::string(GetParam().error));
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, Instructions, ::testing::ValuesIn(SNIPPETS),
                         [](const auto& info) { return std::string(info.param.name); });

class DeleteInstruction : public EngineFixture {};

TEST_F(DeleteInstruction, frees_a_created_object_clears_the_variable_and_forgets_ownership) {
    const std::uint16_t s = load(R"(
        class System
        class List
        class Button
        var sys System listen
        var list List create
        var button Button
        event sys onQuit start
        start: push list; delete; pop; push button; delete; ret
    )");
    // Taken before the event runs, since delete clears the variable that holds it.
    const std::uint32_t list = variable(s, 1).object_id();
    (void)raise(s, "onQuit");
    EXPECT_TRUE(engine.objects[list].is_free());
    EXPECT_FALSE(variable(s, 1).is_present_object());
    // The list was made by the script's own declaration and so belongs to it. Were the id still
    // listed here after the delete, a later cleanup could free whatever object had taken the slot.
    EXPECT_TRUE(engine.scripts[s].owned_objects.empty());
    // The handler also deletes button, which was never assigned; deleting an absent object is not
    // an error.
    EXPECT_TRUE(engine.errors.empty());
}

}  // namespace
}  // namespace tolvex::wal::engine
