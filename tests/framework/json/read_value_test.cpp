/*
 * Reads JSON text into plain C++ values and checks both the results and the exact error texts. The
 * sample types supply `read_value` overloads, which `read_strict` reaches through
 * argument-dependent lookup, and a record's overload passes each member on to the reader for that
 * member's type. An error met at any depth comes back through `finish()` as the error of the whole
 * read. The later tests leave the records aside and try integers, floats, maps and pairs directly
 * at their limits.
 */
#include "framework/json/read_value.h"

#include "framework/json/enum_words.h"
#include "framework/json/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

// A small record in its own namespace, read the way stored records are: through Fields, with an
// enumeration and a fixed-length array, to prove that the helpers compose by argument-dependent lookup.
namespace sample {

enum class Repeat : std::uint8_t { Off, All, One };
enum class Effect : std::uint8_t { Bars, Aurora, Warp };

inline constexpr framework::json::Word<Repeat> REPEAT_WORDS[] = {
    {"off", Repeat::Off}, {"all", Repeat::All}, {"one", Repeat::One}};
// Two words may share one value: `orb` and `aurora` both read as Aurora. The order matters, since
// `word_of` gives back `aurora`, the earlier of the two, and the error for an unknown word lists
// the words as they stand here.
inline constexpr framework::json::Word<Effect> EFFECT_WORDS[] = {
    {"bars", Effect::Bars}, {"aurora", Effect::Aurora}, {"orb", Effect::Aurora}, {"warp", Effect::Warp}};

// Must stay in the namespace of the enumeration, or argument-dependent lookup from the framework's
// templates would not find it. The last argument is the wording used when the value has the wrong
// type, as in "expected enum Repeat".
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Repeat& out) {
    return framework::json::read_enum(value, out, REPEAT_WORDS, "enum Repeat");
}
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Effect& out) {
    return framework::json::read_enum(value, out, EFFECT_WORDS, "enum Effect");
}

// The initialisers are the defaults: a member absent from the text leaves its field as
// constructed.
struct Eq {
    bool enabled = true;
    float preamp = 0.0f;
    std::array<float, 10> bands{};
};

struct Record {
    std::string id;
    Repeat repeat = Repeat::Off;
    std::optional<std::string> language;
    // A default other than zero lets a test tell a kept default from a field that was cleared.
    std::uint32_t rows = 4;
    Eq eq;
    std::vector<Effect> effects;
};

[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Eq& out) {
    // This form also takes an array, whose values go to the fields in the order of the calls
    // below: `[false,2.5]` sets `enabled`, then `preamp`. Reordering the calls would change the
    // meaning of such arrays, though not of objects.
    framework::json::Fields fields(value, "struct Eq", framework::json::Fields::Form::ObjectOrArray);
    fields.with_default("enabled", out.enabled).with_default("preamp", out.preamp).with_default("bands", out.bands);
    // The chained calls return no result of their own, so a failure in one of them comes out only
    // here.
    return fields.finish();
}

[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Record& out) {
    // Without the extra argument only an object is accepted, so `["a"]` fails with "invalid type:
    // sequence, expected struct Record".
    framework::json::Fields fields(value, "struct Record");
    fields.required("id", out.id)
        .with_default("repeat", out.repeat)
        .optional("language", out.language)
        .with_default("rows", out.rows)
        .with_default("eq", out.eq)
        .with_default("effects", out.effects);
    return fields.finish();
}

}  // namespace sample

namespace framework::json {
namespace {

using sample::Record;

std::string error_of(std::string_view text) {
    auto record = read_strict<Record>(text);
    // A text that reads without error gives a marker instead, so a case that should have failed
    // shows a clear mismatch and `error()` is not called on a success.
    return record ? std::string("(read)") : record.error().text;
}

TEST(ReadRecord, reads_members_in_any_order_and_skips_unknown_ones) {
    auto record = read_strict<Record>(
        R"({"unknown":{"deep":[1,{"x":null}]},"rows":7,"id":"a","repeat":"all","language":null,"later":[]})");
    ASSERT_TRUE(record.has_value()) << record.error().text;
    EXPECT_EQ(record->id, "a");
    EXPECT_EQ(record->rows, 7u);
    EXPECT_EQ(record->repeat, sample::Repeat::All);
    EXPECT_FALSE(record->language.has_value());
    EXPECT_TRUE(record->eq.enabled);
}

TEST(ReadRecord, absent_members_keep_their_defaults) {
    // The inner object is partial too: it sets `preamp`, from an integer, and its other two fields
    // must keep their defaults.
    auto record = read_strict<Record>(R"({"id":"a","eq":{"preamp":-3}})");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->rows, 4u);
    EXPECT_EQ(record->eq.preamp, -3.0f);
    EXPECT_TRUE(record->eq.enabled);
    EXPECT_EQ(record->eq.bands, (std::array<float, 10>{}));
}

struct ErrorCase {
    std::string_view name;
    std::string_view text;
    std::string_view error;
};

// Each name becomes part of a test's name, so it must be unique and hold only letters, digits and
// underscores. The texts are compared whole, so a change of wording in the readers must be
// repeated here. Absent and null differ for a required member: without `id` the field is missing,
// while a null `id` is a value of the wrong type.
const ErrorCase ERROR_CASES[] = {
    {"duplicate_member", R"({"id":"a","rows":1,"rows":2})", "duplicate field `rows`"},
    {"missing_member", R"({"rows":1})", "missing field `id`"},
    {"nine_bands", R"({"id":"a","eq":{"bands":[0,0,0,0,0,0,0,0,0]}})",
     "invalid length 9, expected an array of length 10"},
    {"eleven_bands", R"({"id":"a","eq":{"bands":[0,0,0,0,0,0,0,0,0,0,0]}})",
     "invalid length 11, expected an array of length 10"},
    {"bands_not_an_array", R"({"id":"a","eq":{"bands":0}})",
     "invalid type: integer `0`, expected an array of length 10"},
    {"unknown_variant", R"({"id":"a","repeat":"shuffle"})",
     "unknown variant `shuffle`, expected one of `off`, `all`, `one`"},
    {"variant_in_the_wrong_case", R"({"id":"a","repeat":"All"})",
     "unknown variant `All`, expected one of `off`, `all`, `one`"},
    {"variant_list_names_every_word", R"({"id":"a","effects":["prism"]})",
     "unknown variant `prism`, expected one of `bars`, `aurora`, `orb`, `warp`"},
    {"variant_as_a_number", R"({"id":"a","repeat":1})", "invalid type: integer `1`, expected enum Repeat"},
    {"variant_object_with_a_value", R"({"id":"a","repeat":{"all":1}})",
     "invalid type: integer `1`, expected unit variant"},
    {"null_for_a_required_text", R"({"id":null})", "invalid type: null, expected a string"},
    {"record_as_a_string", R"("a")", "invalid type: string \"a\", expected struct Record"},
    {"record_as_an_array", R"(["a"])", "invalid type: sequence, expected struct Record"},
    {"boolean_as_a_number", R"({"id":"a","eq":{"enabled":1}})", "invalid type: integer `1`, expected a boolean"},
    {"float_beyond_the_float_range", R"({"id":"a","eq":{"preamp":1e39}})",
     "invalid value: floating point `1e39`, expected f32"},
    {"list_as_null", R"({"id":"a","effects":null})", "invalid type: null, expected a sequence"},
    // Words from the record cannot end the back-quotes or expand anything where the text is pasted.
    {"variant_with_shell_characters", R"({"id":"a","repeat":"`$(id)\\"})",
     R"(unknown variant `\`\$(id)\\`, expected one of `off`, `all`, `one`)"},
    {"duplicate_key_with_a_back_quote", R"({"id":"a","x`y":1,"x`y":2})", R"(duplicate field `x\`y`)"},
    {"long_variant_is_cut",
     R"({"id":"a","repeat":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})",
     "unknown variant `aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…`, expected one of `off`, "
     "`all`, "
     "`one`"},
};

// Adds nothing to the base; it gives the parameterised test and its table a common suite name.
class ReadRecordErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReadRecordErrors, give_the_fixed_error_text) {
    EXPECT_EQ(error_of(GetParam().text), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Json, ReadRecordErrors, ::testing::ValuesIn(ERROR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadRecord, a_long_string_in_an_error_is_cut) {
    // Both strings are long, but `id` is valid and only `rows` has the wrong type, so the error
    // must quote the start of the y's and still stay under 200 bytes.
    std::string text = R"({"id":")" + std::string(5000, 'x') + R"(","rows":")" + std::string(5000, 'y') + "\"}";
    auto error = error_of(text);
    EXPECT_LT(error.size(), 200u);
    EXPECT_TRUE(error.starts_with("invalid type: string \"yyyy")) << error;
}

TEST(ReadEnum, takes_the_object_form_and_extra_words) {
    // A word may also come as the single key of an object with null as its value. `orb` reads as
    // Aurora but is written back as `aurora`, so the value survives a round trip while the word
    // need not.
    auto record = read_strict<Record>(R"({"id":"a","repeat":{"one":null},"effects":["orb","warp"]})");
    ASSERT_TRUE(record.has_value()) << record.error().text;
    EXPECT_EQ(record->repeat, sample::Repeat::One);
    EXPECT_EQ(record->effects, (std::vector{sample::Effect::Aurora, sample::Effect::Warp}));
    EXPECT_EQ(word_of(sample::Effect::Aurora, sample::EFFECT_WORDS), "aurora");
}

TEST(ReadEnum, the_object_form_needs_exactly_one_member) {
    EXPECT_EQ(error_of(R"({"id":"a","repeat":{}})"), "invalid length 0, expected a map with a single key");
    EXPECT_EQ(error_of(R"({"id":"a","repeat":{"off":null,"all":null}})"),
              "invalid length 2, expected a map with a single key");
}

// The last two fields have defaults so that rows expecting an error can leave them out.
struct ArrayFormCase {
    std::string_view name;
    std::string_view text;
    std::string_view error;  // empty when readable
    bool enabled = false;    // the first field, when readable
    float preamp = 0.0f;     // the second
};

// The rows for short arrays differ in `enabled`: `[false]` must set it, while `[]` must leave the
// default true. The row with an extra value has 4 where Eq lists 3, which is refused rather than
// ignored.
const ArrayFormCase ARRAY_FORM_CASES[] = {
    {"all_values", "[false,2.5,[1,2,3,4,5,6,7,8,9,10]]", "", false, 2.5f},
    {"values_missing_at_the_end_take_defaults", "[false]", "", false, 0.0f},
    {"empty_array_is_all_defaults", "[]", "", true, 0.0f},
    {"an_extra_value_is_an_error", "[false,2.5,[1,2,3,4,5,6,7,8,9,10],1]",
     "invalid length 4, expected struct Eq with 3 elements"},
    {"a_wrong_value_is_an_error", "[false,\"x\"]", "invalid type: string \"x\", expected f32"},
};

class ReadArrayForm : public ::testing::TestWithParam<ArrayFormCase> {};

TEST_P(ReadArrayForm, reads_fields_in_declaration_order) {
    auto eq = read_strict<sample::Eq>(GetParam().text);
    if (GetParam().error.empty()) {
        ASSERT_TRUE(eq.has_value()) << eq.error().text;
        EXPECT_EQ(eq->enabled, GetParam().enabled);
        EXPECT_EQ(eq->preamp, GetParam().preamp);
    } else {
        ASSERT_FALSE(eq.has_value());
        EXPECT_EQ(eq.error().text, GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(Json, ReadArrayForm, ::testing::ValuesIn(ARRAY_FORM_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadArrayForm, a_required_field_past_the_end_is_a_length_error) {
    // Puts the required field after one with a default, so `[1]` fills `rows` and leaves nothing
    // for `id`. In array form this is reported as a wrong length, counting both fields, and not as
    // "missing field `id`".
    auto record = [](const Value& value, sample::Record& out) {
        Fields fields(value, "struct Pair", Fields::Form::ObjectOrArray);
        fields.with_default("rows", out.rows).required("id", out.id);
        return fields.finish();
    };
    sample::Record out;
    auto result = record(*parse_strict("[1]"), out);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().text, "invalid length 1, expected struct Pair with 2 elements");
}

struct IntegerCase {
    std::string_view name;
    std::string_view text;
    bool readable;
};

// The spelling decides, not just the value: `1.0` and `1e3` are whole numbers but are written as
// floating point, so they are refused.
const IntegerCase U64_CASES[] = {
    {"zero", "0", true},
    {"u64_max", "18446744073709551615", true},
    {"u64_max_plus_one", "18446744073709551616", false},
    {"one_point_zero", "1.0", false},
    {"one_e_three", "1e3", false},
    {"minus_one", "-1", false},
    {"a_string_of_digits", "\"1\"", false},
    {"null", "null", false},
};

class ReadU64 : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReadU64, takes_only_whole_numbers_in_range) {
    auto value = read_strict<std::uint64_t>(GetParam().text);
    EXPECT_EQ(value.has_value(), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(Json, ReadU64, ::testing::ValuesIn(U64_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadInteger, u64_max_is_exact) {
    // A double has 53 bits of precision and would round this to 18446744073709551616, so equality
    // shows the number did not pass through one.
    EXPECT_EQ(*read_strict<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
}

TEST(ReadInteger, errors_name_the_type_and_the_value) {
    // An integer outside the range is an "invalid value", while a number in floating-point form is
    // an "invalid type". The error shows the number as parsed, so `1e3` appears as `1000.0`. One
    // more than the largest u64 fits no integer type and is parsed as a double, so it too gets the
    // type error.
    EXPECT_EQ(read_strict<std::uint32_t>("4294967296").error().text,
              "invalid value: integer `4294967296`, expected u32");
    EXPECT_EQ(read_strict<std::uint32_t>("-1").error().text, "invalid value: integer `-1`, expected u32");
    EXPECT_EQ(read_strict<std::uint32_t>("4.0").error().text, "invalid type: floating point `4.0`, expected u32");
    EXPECT_EQ(read_strict<std::uint32_t>("1e3").error().text, "invalid type: floating point `1000.0`, expected u32");
    EXPECT_EQ(read_strict<std::uint64_t>("18446744073709551616").error().text,
              "invalid type: floating point `1.8446744073709552e19`, expected u64");
    EXPECT_EQ(*read_strict<std::uint32_t>("4294967295"), 4294967295u);
}

TEST(ReadInteger, signed_range_is_exact_at_both_ends) {
    // The negative end reaches one further than the positive. 9223372036854775808 still fits an
    // unsigned 64-bit integer, so the reader must check the signed range instead of converting; a
    // plain cast would turn it negative.
    EXPECT_EQ(*read_strict<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(*read_strict<std::int64_t>("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(read_strict<std::int64_t>("9223372036854775808").has_value());
    EXPECT_FALSE(read_strict<std::int64_t>("-9223372036854775809").has_value());
    EXPECT_FALSE(read_strict<std::int8_t>("128").has_value());
    EXPECT_EQ(*read_strict<std::int8_t>("-128"), -128);
}

TEST(ReadFloat, takes_any_number_and_keeps_the_float_nearest_to_the_text) {
    EXPECT_EQ(*read_strict<float>("1"), 1.0f);
    EXPECT_EQ(*read_strict<float>("0.8"), 0.8f);
    EXPECT_EQ(*read_strict<float>("-0.3"), -0.3f);
    EXPECT_EQ(*read_strict<float>("18446744073709551615"), 18446744073709551615.0f);
    // This decimal lies slightly above the largest float but rounds to it, so it must be taken.
    // Comparing the double with the largest float would wrongly refuse it; 3.5e38 is truly out of
    // range.
    EXPECT_EQ(*read_strict<float>("3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_FALSE(read_strict<float>("3.5e38").has_value());
    EXPECT_EQ(*read_strict<double>("1e308"), 1e308);
}

TEST(ReadContainers, maps_and_tuples) {
    using Map = std::map<std::string, std::pair<float, std::vector<int>>>;
    // Pairs are arrays of exactly two values: `[1,[2]]` gives 1 and a list holding 2. An array
    // that is too short is an error here, with no defaults to fill it.
    auto map = read_strict<Map>(R"({"b":[1,[2]],"a":[0.5,[]]})");
    ASSERT_TRUE(map.has_value()) << map.error().text;
    EXPECT_EQ(map->at("a").first, 0.5f);
    EXPECT_EQ(map->at("b").second, std::vector<int>{2});
    using Pair = std::pair<int, int>;
    using IntMap = std::map<std::string, int>;
    EXPECT_EQ(read_strict<Pair>("[1]").error().text, "invalid length 1, expected a tuple of size 2");
    EXPECT_EQ(read_strict<IntMap>("[]").error().text, "invalid type: sequence, expected a map");
}

}  // namespace
}  // namespace framework::json
