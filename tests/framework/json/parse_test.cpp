/*
 * Feeds short JSON texts to a strict and a lenient parser and checks either the value or the kind
 * and wording of the error. The strict parser refuses a repeated member and a byte order mark,
 * while the lenient one takes both and can be given a limit in bytes. Both stop at the same
 * nesting depth and refuse anything but whitespace after the value. Two helpers build texts of an
 * exact depth, so the tests can stand right on either side of that limit.
 */
#include "framework/json/parse.h"

#include <gtest/gtest.h>

#include <string>

namespace framework::json {
namespace {

// The innermost array is empty, so the depth equals `levels`: 3 gives `[[[]]]`.
std::string nested_arrays(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// The innermost object needs a value for its member, hence the `1`, which adds no level: 2 gives
// `{"a":{"a":1}}`.
std::string nested_objects(std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += "{\"a\":";
    text += "1";
    text += std::string(levels, '}');
    return text;
}

TEST(StrictParse, reads_arrays_and_objects_nested_127_levels_deep) {
    EXPECT_TRUE(parse_strict(nested_arrays(127)).has_value());
    EXPECT_TRUE(parse_strict(nested_objects(127)).has_value());
}

TEST(StrictParse, refuses_nesting_of_128_levels) {
    // The third text wraps 127 arrays in one object. It is refused only if objects and arrays
    // count towards one shared depth; a separate count for each kind would let it through.
    for (const auto& text : {nested_arrays(128), nested_objects(128), "{\"x\":" + nested_arrays(127) + "}"}) {
        auto value = parse_strict(text);
        ASSERT_FALSE(value.has_value());
        EXPECT_EQ(value.error().kind, ErrorKind::Depth);
        EXPECT_TRUE(value.error().text.starts_with("recursion limit exceeded")) << value.error().text;
    }
}

TEST(StrictParse, a_member_given_twice_names_the_member) {
    auto value = parse_strict(R"({"volume":0.5,"eq":{"auto":true,"auto":false}})");
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error(), (Error{ErrorKind::Duplicate, "duplicate field `auto`"}));
}

TEST(StrictParse, the_same_name_in_two_objects_is_no_duplicate) {
    EXPECT_TRUE(parse_strict(R"([{"id":1},{"id":2}])").has_value());
}

struct TrailingCase {
    std::string_view name;
    std::string_view text;
    bool readable;
};

// The row with the NUL byte passes its length, because a view made from the bare literal would end
// at the NUL and leave a readable `[]`.
const TrailingCase TRAILING_CASES[] = {
    {"line_feed_after_the_value_is_whitespace", "[]\n", true},
    {"all_four_whitespace_characters_around_the_value", " \t\r\n{} \t\r\n", true},
    {"a_letter_after_a_space_is_garbage", "[] x", false},
    {"a_second_value_is_garbage", "{}{}", false},
    {"a_comma_after_the_value_is_garbage", "1,", false},
    {"a_nul_byte_after_the_value_is_garbage", std::string_view("[]\0", 3), false},
    {"a_form_feed_is_not_whitespace", "[]\f", false},
};

class StrictParseTrailing : public ::testing::TestWithParam<TrailingCase> {};

TEST_P(StrictParseTrailing, accepts_only_whitespace_after_the_value) {
    auto value = parse_strict(GetParam().text);
    EXPECT_EQ(value.has_value(), GetParam().readable);
    if (!GetParam().readable && !value) {
        EXPECT_EQ(value.error().kind, ErrorKind::Trailing) << value.error().text;
    }
}

INSTANTIATE_TEST_SUITE_P(Json, StrictParseTrailing, ::testing::ValuesIn(TRAILING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StrictParse, trailing_garbage_reports_where_it_stands) {
    auto value = parse_strict("{\"a\":1}\n  x");
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error().text, "trailing characters at line 2 column 3");
}

TEST(StrictParse, text_that_is_not_json_gives_a_syntax_error_with_its_position) {
    for (std::string_view text : {"", "{", "{not json", "[1,]", "nul", "\"open", "{'a':1}", "[1 2]"}) {
        auto value = parse_strict(text);
        ASSERT_FALSE(value.has_value()) << text;
        EXPECT_EQ(value.error().kind, ErrorKind::Syntax) << text;
        EXPECT_NE(value.error().text.find(" at line 1 column "), std::string::npos) << value.error().text;
        // The prefix is how nlohmann's exception messages begin; callers must see the parser's own
        // wording instead.
        EXPECT_FALSE(value.error().text.starts_with("[json.exception")) << value.error().text;
    }
}

TEST(StrictParse, refuses_what_json_refuses_inside_strings_and_numbers) {
    for (std::string_view text :
         {"\"a\tb\"", "\"\xff\"", "\"\xc0\xaf\"", "\"\\ud800\"", "1e400", "-1e400", "NaN", "Infinity", "[1,2]/*c*/"}) {
        EXPECT_FALSE(parse_strict(text).has_value()) << text;
    }
}

TEST(StrictParse, refuses_a_byte_order_mark) {
    EXPECT_FALSE(parse_strict("\xEF\xBB\xBF{}").has_value());
}

TEST(StrictParse, keeps_escaped_nul_and_non_ascii_text) {
    auto value = parse_strict(R"(["a\u0000b","é中🎵","\ud83c\udfb5"])");
    ASSERT_TRUE(value.has_value());
    // The expected text also needs its length, or it would end at the NUL and hold just `a`.
    EXPECT_EQ((*value)[0].get<std::string>(), std::string("a\0b", 3));
    EXPECT_EQ((*value)[1].get<std::string>(), "é中🎵");
    EXPECT_EQ((*value)[2].get<std::string>(), "🎵");
}

TEST(LenientParse, keeps_the_last_of_a_member_given_twice) {
    auto value = parse_lenient(R"({"a":1,"a":2})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["a"].get<int>(), 2);
}

TEST(LenientParse, skips_a_byte_order_mark) {
    auto value = parse_lenient("\xEF\xBB\xBF[1]");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->size(), 1u);
}

TEST(LenientParse, refuses_a_text_over_its_cap_before_reading_it) {
    // Exactly at the limit is still allowed. The space added below is harmless whitespace, so only
    // the size, now 101, can be the reason for refusal.
    std::string text = "[" + std::string(98, ' ') + "]";  // 100 bytes
    EXPECT_TRUE(parse_lenient(text, 100).has_value());
    auto value = parse_lenient(text + " ", 100);
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error(), (Error{ErrorKind::TooLarge, "the text is too large: 101 bytes, the limit is 100"}));
}

TEST(LenientParse, still_caps_depth_and_refuses_trailing_garbage) {
    EXPECT_EQ(parse_lenient(nested_arrays(128)).error().kind, ErrorKind::Depth);
    EXPECT_EQ(parse_lenient("{} }").error().kind, ErrorKind::Trailing);
}

}  // namespace
}  // namespace framework::json
