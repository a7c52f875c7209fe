/*
 * Checks how script values are read as numbers, texts and truth, how two values are ordered, and
 * how skin parameters and times are parsed and written. Two families of parsers are kept apart
 * here: script conversions take the longest number at the front and fall back to zero, while
 * parameter parsing reports text it cannot read. Truth has two versions as well, one for values in
 * general and one for jumps. Tables drive the plain conversions, and single tests hold the rules
 * that need comparing.
 */
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/value_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tolvex::wal::maki {
namespace {

struct IntCase {
    std::string_view name;
    std::string_view text;
    std::int32_t value;
};

// Reading stops at the first character that does not belong to the number, so "1.9" gives 1 and
// "0x10" gives 0. Numbers too large for 32 bits clamp instead of wrapping.
const IntCase TEXT_TO_INT[] = {
    {"leading_spaces_and_a_unit", "  42px", 42},
    {"smallest", "-2147483648", -2147483648},
    {"largest", "2147483647", 2147483647},
    {"too_large_clamps", "99999999999", 2147483647},
    {"too_small_clamps", "-99999999999", -2147483648},
    {"lone_minus", "-", 0},
    {"plus_then_minus", "+-5", 0},
    {"fraction_cut", "1.9", 1},
    {"hexadecimal_is_a_zero", "0x10", 0},
    {"ideographic_space", "\u30007", 7},
    {"empty", "", 0},
};

class TextToInt : public ::testing::TestWithParam<IntCase> {};
TEST_P(TextToInt, reads) {
    EXPECT_EQ(text_to_int(GetParam().text), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(Maki, TextToInt, ::testing::ValuesIn(TEXT_TO_INT),
                         [](const auto& info) { return std::string(info.param.name); });

struct FloatCase {
    std::string_view name;
    std::string_view text;
    double value;
};

// An exponent mark counts only with digits after it: "1e+" is read as 1, with the rest left over
// like a unit. Reading "  -2.5e-1x" skips the spaces, takes -2.5e-1 and stops at x.
const FloatCase TEXT_TO_FLOAT[] = {
    {"unit_after_the_number", "3.5kg", 3.5},
    {"exponent", "1e5", 100000.0},
    {"exponent_mark_without_digits", "1e", 1.0},
    {"exponent_mark_and_sign_without_digits", "1e+", 1.0},
    {"second_point_ends_it", "1.2.3", 1.2},
    {"leading_point", ".5", 0.5},
    {"plus_and_leading_point", "+.5", 0.5},
    {"lone_minus", "-", 0.0},
    {"two_minus_signs", "--1", 0.0},
    {"exponent_without_mantissa", "e5", 0.0},
    {"word", "abc", 0.0},
    {"spaces_and_a_negative_exponent", "  -2.5e-1x", -0.25},
    {"overflow_is_infinite", "1e999", std::numeric_limits<double>::infinity()},
    {"underflow_is_zero", "1e-999", 0.0},
};

class TextToFloat : public ::testing::TestWithParam<FloatCase> {};
TEST_P(TextToFloat, reads) {
    // The comparison is exact, so the text has to give the double nearest to it, not just one
    // close by.
    EXPECT_EQ(text_to_float(GetParam().text), GetParam().value);
}
INSTANTIATE_TEST_SUITE_P(Maki, TextToFloat, ::testing::ValuesIn(TEXT_TO_FLOAT),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
    std::string_view name;
    MakiValue value;
    std::string_view text;
};

// Floats are written with six decimals, doubles with the digits they need and no exponent, even
// for 1e21. A bool keeps the integer it holds, so 6 is written as "6". An object gives an empty
// text whether it is present or not.
const TextCase VALUE_TO_TEXT[] = {
    {"null", MakiValue::null(), ""},
    {"present_object", MakiValue::object(3), ""},
    {"negative_int", MakiValue::from_int(-12), "-12"},
    {"bool_left_at_6_by_an_integer_instruction", MakiValue::from_bool(6), "6"},
    {"true", MakiValue::from_bool(1), "1"},
    {"float_half", MakiValue::from_float(0.5f), "0.500000"},
    {"float_pi", MakiValue::from_float(3.14159274f), "3.141593"},
    {"float_nan", MakiValue::from_float(std::numeric_limits<float>::quiet_NaN()), "NaN"},
    {"double_one", MakiValue::from_double(1.0), "1"},
    {"double_tenth", MakiValue::from_double(0.1), "0.1"},
    {"double_1e21_without_exponent", MakiValue::from_double(1e21), "1000000000000000000000"},
    {"double_1e_minus_7_without_exponent", MakiValue::from_double(1e-7), "0.0000001"},
    {"double_negative_zero", MakiValue::from_double(-0.0), "-0"},
    {"double_infinity", MakiValue::from_double(-std::numeric_limits<double>::infinity()), "-inf"},
    {"string", MakiValue::from_text("héllo"), "héllo"},
};

class ValueToText : public ::testing::TestWithParam<TextCase> {};
TEST_P(ValueToText, writes) {
    EXPECT_EQ(value_to_text(GetParam().value), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Maki, ValueToText, ::testing::ValuesIn(VALUE_TO_TEXT),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValueTruth, reads_words_numbers_and_objects) {
    EXPECT_TRUE(value_truthy(MakiValue::from_text(" TRUE ")));
    EXPECT_FALSE(value_truthy(MakiValue::from_text("no")));
    EXPECT_TRUE(value_truthy(MakiValue::from_text("2")));
    // A text that is no truth word is cut to an integer first, so "0.9" counts as 0 and is false.
    EXPECT_FALSE(value_truthy(MakiValue::from_text("0.9")));
    EXPECT_FALSE(value_truthy(MakiValue::from_text("")));
    EXPECT_FALSE(value_truthy(MakiValue::from_text("0")));
    EXPECT_FALSE(value_truthy(MakiValue::from_text("00x")));
    EXPECT_TRUE(value_truthy(MakiValue::from_text(" t ")));
    EXPECT_FALSE(value_truthy(MakiValue::from_float(-0.0f)));
    EXPECT_TRUE(value_truthy(MakiValue::from_double(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(value_truthy(MakiValue::absent_object()));
    // Presence decides, not the number: object 0 is still an object.
    EXPECT_TRUE(value_truthy(MakiValue::object(0)));
}

// Jumps follow their own rule: an empty text is false for value_truthy and true here. Negative
// zero is true as a float and false as a double, so neither function can stand in for the other.
TEST(ValueTruth, jumps_take_every_text_and_a_negative_zero_float_as_true) {
    EXPECT_TRUE(jump_truth(MakiValue::from_text("")));
    EXPECT_TRUE(jump_truth(MakiValue::from_float(-0.0f)));
    EXPECT_FALSE(jump_truth(MakiValue::from_double(-0.0)));
    EXPECT_TRUE(jump_truth(MakiValue::from_double(0.5)));
    EXPECT_FALSE(jump_truth(MakiValue::null()));
}

TEST(ValueOrder, converts_the_right_operand_to_the_left_kind) {
    EXPECT_EQ(compare_values(MakiValue::from_int(3), MakiValue::from_text("3abc")), ValueOrder::Equal);
    // The 9 becomes the text "9", and '1' sorts before '9', so "10" is less although the number is
    // greater.
    EXPECT_EQ(compare_values(MakiValue::from_text("10"), MakiValue::from_int(9)), ValueOrder::Less);
    EXPECT_EQ(compare_values(MakiValue::null(), MakiValue::from_int(0)), ValueOrder::Unordered);
    EXPECT_EQ(compare_values(MakiValue::from_double(std::nan("")), MakiValue::from_int(1)), ValueOrder::Unordered);
    // Both sides compare as truth, so 7 and "true" are equal.
    EXPECT_EQ(compare_values(MakiValue::from_bool(7), MakiValue::from_text("true")), ValueOrder::Equal);
    // 5.9 is cut to 5 to match the integer on the left.
    EXPECT_EQ(compare_values(MakiValue::from_int(5), MakiValue::from_double(5.9)), ValueOrder::Equal);
    // Two texts compare as UTF-16: U+FF61 sorts after U+1F600, whose first unit is a lead surrogate.
    EXPECT_EQ(compare_values(MakiValue::from_text("\uFF61"), MakiValue::from_text("\U0001F600")), ValueOrder::Greater);
    EXPECT_EQ(compare_values(MakiValue::from_text("ab"), MakiValue::from_text("abc")), ValueOrder::Less);
}

TEST(ParamText, reads_integers_and_booleans_as_skins_write_them) {
    EXPECT_EQ(parse_int_text(" 42 "), 42);
    EXPECT_EQ(parse_int_text("12.9"), 12);
    // The exponent is read, and the result then clamps to the smallest 32-bit integer.
    EXPECT_EQ(parse_int_text("-1e10"), -2147483647 - 1);
    EXPECT_EQ(parse_int_text(""), std::nullopt);
    EXPECT_EQ(parse_int_text("-"), std::nullopt);
    EXPECT_EQ(parse_int_text("word"), std::nullopt);
    // A unit after the number makes the whole text unreadable, where text_to_int would give 12.
    EXPECT_EQ(parse_int_text("12px"), std::nullopt);
    EXPECT_TRUE(parse_bool_text(" YES ", false));
    EXPECT_FALSE(parse_bool_text("off", true));
    EXPECT_TRUE(parse_bool_text("-3", false));
    // The second argument is the answer for a text that is neither a known word nor a number.
    EXPECT_FALSE(parse_bool_text("maybe", false));
    EXPECT_TRUE(parse_bool_text("maybe", true));
}

TEST(ParamText, writes_integers_and_times) {
    EXPECT_EQ(format_int_text(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(format_time_ms(61000), "1:01");
    EXPECT_EQ(format_time_ms(-5), "0:00");
    // Minutes run on past 59 in this form: 4500 seconds are 75 minutes.
    EXPECT_EQ(format_time_ms(4500000), "75:00");
    // 3723 seconds are 3600 + 2 * 60 + 3, with minutes and seconds padded to two digits.
    EXPECT_EQ(format_time_hms(3723000), "1:02:03");
}

TEST(NumberText, fixed_digits_round_ties_to_even_from_the_exact_binary_value) {
    EXPECT_EQ(format_fixed(2.5, 1), "2.5");
    // 0.125 and 0.375 are exact in binary, so both are true ties: the first goes down to 0.12 and
    // the second up to 0.38, each ending in an even digit.
    EXPECT_EQ(format_fixed(0.125, 2), "0.12");
    EXPECT_EQ(format_fixed(0.375, 2), "0.38");
    EXPECT_EQ(format_fixed(3.99, 1), "4.0");
    EXPECT_EQ(format_fixed(1e22, 1), "10000000000000000000000.0");
    // One digit, the point and 65535 decimals make 65537 characters, so no fixed-size buffer may
    // cut the result.
    EXPECT_EQ(format_fixed(1.0, 65535).size(), 65537u);
    EXPECT_EQ(format_fixed(-0.0, 0), "-0");
}

}  // namespace
}  // namespace tolvex::wal::maki
