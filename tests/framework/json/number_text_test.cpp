/*
 * Checks how numbers are written as JSON text: the shortest digits that read back to the same
 * float or double, and exact integers. Tables fix the form of chosen values, then a property test
 * sends many random bit patterns through the writer and the strict reader and compares the bits.
 * The 32-bit and 64-bit writers are tested apart, since the same number can need different digits
 * in each.
 */
#include "framework/json/number_text.h"

#include "framework/json/read_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace framework::json {
namespace {

struct F32Case {
    std::string_view name;
    float value;
    std::string_view text;
};

// The rows mark where the form changes. 1e12 has 13 integer digits and stays plain while 1e13
// takes an exponent; 1e-6 stays plain while 1e-7 does not. Plain whole numbers end in ".0", but
// "1e13" has no decimal part.
const F32Case F32_CASES[] = {
    {"volume_default", 0.8f, "0.8"},
    {"whole_number_keeps_a_decimal_zero", 2.0f, "2.0"},
    {"point_three", 0.3f, "0.3"},
    {"zero", 0.0f, "0.0"},
    {"negative_zero", -0.0f, "-0.0"},
    {"negative_decimal", -1.5f, "-1.5"},
    {"point_one", 0.1f, "0.1"},
    {"pi", 3.14159265f, "3.1415927"},
    {"largest_exact_integer", 16777216.0f, "16777216.0"},
    {"thirteen_integer_digits_stay_plain", 1e12f, "1000000000000.0"},
    {"fourteen_integer_digits_take_an_exponent", 1e13f, "1e13"},
    {"one_millionth_stays_plain", 1e-6f, "0.000001"},
    {"one_ten_millionth_takes_an_exponent", 1e-7f, "1e-7"},
    {"exponent_with_a_fraction", 1.5e-7f, "1.5e-7"},
    {"largest_float", std::numeric_limits<float>::max(), "3.4028235e38"},
    {"smallest_subnormal", std::numeric_limits<float>::denorm_min(), "1e-45"},
    {"band_gain", -12.3f, "-12.3"},
    // The shortest text 7.038531e-26 reads back one step off when the reader rounds to a double first.
    {"a_text_that_would_round_twice_takes_one_more_digit", std::bit_cast<float>(0x15ae43fdu), "7.0385307e-26"},
};

class F32Text : public ::testing::TestWithParam<F32Case> {};

TEST_P(F32Text, is_the_shortest_text_of_the_32_bit_value) {
    EXPECT_EQ(f32_text(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Json, F32Text, ::testing::ValuesIn(F32_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct F64Case {
    std::string_view name;
    double value;
    std::string_view text;
};

// The plain form reaches further than for floats: 16 integer digits at 1e15, with the exponent
// from 1e16. The last row shows why a float must not be widened before it is written: 0.8f gives
// "0.8" as a float but "0.800000011920929" as a double.
const F64Case F64_CASES[] = {
    {"point_one", 0.1, "0.1"},
    {"sum_that_is_not_point_three", 0.1 + 0.2, "0.30000000000000004"},
    {"whole_number", 1000.0, "1000.0"},
    {"sixteen_integer_digits_stay_plain", 1e15, "1000000000000000.0"},
    {"seventeen_integer_digits_take_an_exponent", 1e16, "1e16"},
    {"largest_double", std::numeric_limits<double>::max(), "1.7976931348623157e308"},
    {"smallest_subnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
    {"float_widened_keeps_its_digits", static_cast<double>(0.8f), "0.800000011920929"},
};

class F64Text : public ::testing::TestWithParam<F64Case> {};

TEST_P(F64Text, is_the_shortest_text_of_the_64_bit_value) {
    EXPECT_EQ(f64_text(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Json, F64Text, ::testing::ValuesIn(F64_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The result is empty for these values, as JSON has no number for them. A caller must check it
// before using the text, or know that the value is finite, as the test below does.
TEST(FloatText, has_no_text_for_nan_or_infinity) {
    EXPECT_FALSE(f32_text(std::numeric_limits<float>::quiet_NaN()).has_value());
    EXPECT_FALSE(f32_text(-std::numeric_limits<float>::infinity()).has_value());
    EXPECT_FALSE(f64_text(std::numeric_limits<double>::infinity()).has_value());
}

// Property over many bit patterns: what the writer prints, the reader turns back into the same bits.
TEST(FloatText, every_float_reads_back_to_the_same_bits) {
    // The fixed seed gives the same patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 200000; ++i) {
        // The cast keeps the low 32 bits of the random number. Bit patterns, unlike numbers drawn
        // from a range, also reach subnormals, negative zero and the extreme exponents.
        auto bits32 = static_cast<std::uint32_t>(random());
        float f = std::bit_cast<float>(bits32);
        if (std::isfinite(f)) {
            auto text = f32_text(f);
            auto back = read_strict<float>(*text);
            ASSERT_TRUE(back.has_value()) << *text;
            // Bits are compared, not values, because -0.0 == 0.0 holds and a lost sign would go
            // unseen.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), bits32) << *text;
        }
        auto bits64 = random();
        double d = std::bit_cast<double>(bits64);
        if (std::isfinite(d)) {
            auto text = f64_text(d);
            auto back = read_strict<double>(*text);
            ASSERT_TRUE(back.has_value()) << *text;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), bits64) << *text;
        }
    }
}

// Both calls append to the same string, so text already there has to stay. The smallest signed
// value is the hard one: its magnitude, 9223372036854775808, does not fit in an int64, so it
// cannot simply be negated and printed.
TEST(IntegerText, extremes_are_exact) {
    std::string out;
    append_u64(out, std::numeric_limits<std::uint64_t>::max());
    out += ' ';
    append_i64(out, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(out, "18446744073709551615 -9223372036854775808");
}

}  // namespace
}  // namespace framework::json
