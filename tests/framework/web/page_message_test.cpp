// Reading what pages send: caps at the limit and one past it, nesting, evaluation replies.

#include "framework/web/page_message.h"

#include <gtest/gtest.h>

namespace {

using namespace framework::web;

// The two quotes count towards the size, so 5 gives three x in quotes. The size must be at least
// 2, or the unsigned subtraction wraps to a huge length.
std::string json_string_of_size(std::size_t bytes) {
    return "\"" + std::string(bytes - 2, 'x') + "\"";
}

std::string nested_zero_arrays(std::size_t depth) {
    return std::string(depth, '[') + "0" + std::string(depth, ']');
}

TEST(PageMessage, takes_a_message_at_the_size_cap_and_refuses_one_past_it) {
    auto at_cap = decode_page_message(json_string_of_size(MESSAGE_SIZE_CAP));
    ASSERT_TRUE(at_cap.has_value()) << at_cap.error().text;
    // Decoding drops the two quotes, so the string is two bytes shorter than the message.
    EXPECT_EQ(at_cap->get_ref<const std::string&>().size(), MESSAGE_SIZE_CAP - 2);

    auto past = decode_page_message(json_string_of_size(MESSAGE_SIZE_CAP + 1));
    ASSERT_FALSE(past.has_value());
    // The cap is written out in the error text, so a change of MESSAGE_SIZE_CAP must change this
    // line too.
    EXPECT_EQ(past.error(), (WebError{WebErrorKind::TooLarge, "message larger than 1048576 bytes"}));
}

TEST(PageMessage, takes_nesting_at_the_depth_cap_and_refuses_one_level_more) {
    auto at_cap = decode_page_message(nested_zero_arrays(MESSAGE_DEPTH_CAP));
    ASSERT_TRUE(at_cap.has_value()) << at_cap.error().text;

    // The object around the arrays adds one level: 64 arrays inside it nest 65 deep, as objects
    // count like arrays.
    auto past = decode_page_message("{\"a\":" + nested_zero_arrays(MESSAGE_DEPTH_CAP) + "}");
    ASSERT_FALSE(past.has_value());
    EXPECT_EQ(past.error(), (WebError{WebErrorKind::TooLarge, "message nested deeper than 64 levels"}));
}

struct DepthCase {
    const char* name;
    const char* text;
    std::size_t expected;
};

// In the escaped-quote row the outer bracket is level 1, the three brackets in the string are
// passed over, then the object is level 2 and its array level 3. Siblings give the deepest branch,
// not a sum. In the last row the two stray closes leave the count at 0, so [[1]] still reaches 2.
constexpr DepthCase DEPTH_CASES[] = {
    {"a_scalar", "12", 0},
    {"brackets_inside_strings_do_not_count", R"(["[[[{{{", "]]]"])", 1},
    {"an_escaped_quote_does_not_end_the_string", R"(["\"[[[", {"a": [1]}])", 3},
    {"an_escaped_backslash_before_the_closing_quote", R"(["\\", [[1]]])", 3},
    {"siblings_do_not_add_up", "[[1],[2],{\"a\":[3]}]", 3},
    {"an_unbalanced_close_does_not_go_below_zero", "]][[1]]", 2},
};

class NestingDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(NestingDepth, counts_arrays_and_objects_outside_strings) {
    EXPECT_EQ(json_nesting_depth(GetParam().text, 100), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(PageMessage, NestingDepth, ::testing::ValuesIn(DEPTH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageMessage, refuses_text_that_is_not_json) {
    // In turn: nothing, an unclosed object, a trailing comma, a bare word, two values in one text,
    // and a string with a byte that is not UTF-8.
    for (const char* text : {"", "{", "{\"a\":1,}", "undefined", "[1] [2]", "\"\xff\""}) {
        SCOPED_TRACE(text);
        auto message = decode_page_message(text);
        ASSERT_FALSE(message.has_value());
        EXPECT_EQ(message.error().kind, WebErrorKind::Malformed);
    }
}

// expected_error and expected_text are read only when expected_json is null, so their values in
// the success rows are never compared.
struct ReplyCase {
    const char* name;
    const char* text;
    const char* expected_json;  // null when the reply is an error
    WebErrorKind expected_error;
    const char* expected_text;
};

constexpr ReplyCase REPLY_CASES[] = {
    {"a_value", R"({"ok":{"a":[1,2]}})", R"({"a":[1,2]})", {}, nullptr},
    {"null", R"({"ok":null})", "null", {}, nullptr},
    {"an_error_text", R"({"err":"TypeError: x is not a function"})", nullptr, WebErrorKind::ScriptError,
     "script error: TypeError: x is not a function"},
    {"an_error_that_is_not_text", R"({"err":{"a":1}})", nullptr, WebErrorKind::Malformed,
     "evaluation reply has no result"},
    {"neither", R"({"other":1})", nullptr, WebErrorKind::Malformed, "evaluation reply has no result"},
    {"both", R"({"ok":1,"err":"x"})", nullptr, WebErrorKind::Malformed, "evaluation reply has no result"},
    {"not_an_object", "[1]", nullptr, WebErrorKind::Malformed, "evaluation reply has no result"},
    {"not_json", "{ok", nullptr, WebErrorKind::Malformed, "evaluation reply is not JSON"},
};

class EvaluationReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(EvaluationReply, reads_the_envelope) {
    auto reply = decode_evaluation_reply(GetParam().text);
    if (GetParam().expected_json) {
        ASSERT_TRUE(reply.has_value()) << reply.error().text;
        // Both sides are compared as parsed values, so spacing and key order in the table do not
        // matter.
        EXPECT_EQ(*reply, nlohmann::json::parse(GetParam().expected_json));
    } else {
        ASSERT_FALSE(reply.has_value());
        EXPECT_EQ(reply.error(), (WebError{GetParam().expected_error, GetParam().expected_text}));
    }
}

INSTANTIATE_TEST_SUITE_P(PageMessage, EvaluationReply, ::testing::ValuesIn(REPLY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageMessage, an_evaluation_reply_has_its_own_caps) {
    const std::string value = json_string_of_size(EVALUATION_REPLY_CAP - 7);  // {"ok":} adds 7 bytes
    auto at_cap = decode_evaluation_reply("{\"ok\":" + value + "}");
    ASSERT_TRUE(at_cap.has_value()) << at_cap.error().text;
    // The space before the brace changes nothing in the JSON but makes the text one byte longer
    // than the cap.
    auto past = decode_evaluation_reply("{\"ok\":" + value + " }");
    ASSERT_FALSE(past.has_value());
    EXPECT_EQ(past.error().kind, WebErrorKind::TooLarge);

    // The envelope's own object is not charged to the depth cap: the value may use all of it,
    // although the whole text then nests one level deeper.
    EXPECT_TRUE(decode_evaluation_reply("{\"ok\":" + nested_zero_arrays(MESSAGE_DEPTH_CAP) + "}").has_value());
    EXPECT_FALSE(decode_evaluation_reply("{\"ok\":" + nested_zero_arrays(MESSAGE_DEPTH_CAP + 1) + "}").has_value());
}

TEST(PageMessage, a_long_error_text_is_cut_between_characters) {
    // Two-byte characters, so that the cap falls inside one of them.
    std::string text;
    for (std::size_t i = 0; i < ERROR_TEXT_CAP; ++i)
        text += "\u00e9";
    auto reply = decode_evaluation_reply(nlohmann::json{{"err", "x" + text}}.dump());
    ASSERT_FALSE(reply.has_value());
    const std::string& cut = reply.error().text;
    // The leading x puts every two-byte character at an odd offset. With a cap of 8, x and three
    // characters take 7 bytes and the fourth would end at 9, so the cut falls one byte short of
    // the cap. The prefix is not counted.
    EXPECT_EQ(cut.size(), std::string("script error: ").size() + ERROR_TEXT_CAP - 1);
    // With exceptions off, the parser gives a discarded value for broken UTF-8, which is what half
    // a character would leave.
    EXPECT_FALSE(nlohmann::json::parse("\"" + cut + "\"", nullptr, false).is_discarded()) << "cut inside a character";
}

TEST(HostMessage, is_written_as_compact_json_with_bad_text_replaced) {
    auto text = encode_host_message({{"a", 1}, {"b", std::string("\xff")}});
    ASSERT_TRUE(text.has_value());
    // The byte ff is not valid UTF-8 and comes out as U+FFFD, whose three bytes are ef bf bd.
    EXPECT_EQ(*text, "{\"a\":1,\"b\":\"\xef\xbf\xbd\"}");

    // The text alone fits the cap, but the quotes around it make the written message two bytes too
    // long.
    auto too_large = encode_host_message(std::string(MESSAGE_SIZE_CAP, 'x'));
    ASSERT_FALSE(too_large.has_value());
    EXPECT_EQ(too_large.error().kind, WebErrorKind::TooLarge);
}

}  // namespace
