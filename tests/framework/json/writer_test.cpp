/*
 * Builds JSON text with a writer and compares it byte for byte with what is expected. Types
 * outside the framework supply `write_value` overloads, which the writer finds by
 * argument-dependent lookup, so lists and nested records need no code of their own. Calls are
 * chained in output order, and `finish()` gives either the whole text or an error. A number with
 * no JSON form is such an error, while a value placed where a key is due ends the process.
 */
#include "framework/json/writer.h"

#include "framework/json/enum_words.h"
#include "framework/json/read_value.h"
#include "framework/json/string_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

// A record and an enumeration of their own namespace, written through argument-dependent lookup.
namespace sample {

enum class Repeat { Off, All, One };
inline constexpr framework::json::Word<Repeat> REPEAT_WORDS[] = {
    {"off", Repeat::Off}, {"all", Repeat::All}, {"one", Repeat::One}};

struct Origin {
    std::string source;
    std::string id;
};

struct Queue {
    std::vector<Origin> origins;
    Repeat repeat = Repeat::All;
    std::optional<Origin> origin;
};

// Writes the word instead of the number, so the enumerators can be renumbered without changing the
// text.
void write_value(framework::json::Writer& writer, Repeat repeat) {
    writer.string(framework::json::word_of(repeat, REPEAT_WORDS));
}
void write_value(framework::json::Writer& writer, const Origin& origin) {
    writer.begin_object().member("source", origin.source).member("id", origin.id).end_object();
}
void write_value(framework::json::Writer& writer, const Queue& queue) {
    // Writing `origins` reaches the overload for Origin once for each element, so that overload
    // must be visible in this namespace.
    writer.begin_object().member("origins", queue.origins).member("repeat", queue.repeat);
    if (queue.origin)  // this record leaves an absent origin out instead of writing null
        writer.member("origin", *queue.origin);
    // Stands outside the condition because the object must be closed whether or not an origin was
    // written.
    writer.end_object();
}

}  // namespace sample

namespace framework::json {
namespace {

TEST(Writer, records_of_other_namespaces_compose) {
    sample::Queue queue{{{"youtube", "x"}}, sample::Repeat::One, std::nullopt};
    EXPECT_EQ(*write_text(queue), R"({"origins":[{"source":"youtube","id":"x"}],"repeat":"one"})");
    queue.origin = sample::Origin{"spotify", "y"};
    EXPECT_EQ(*write_text(queue),
              R"({"origins":[{"source":"youtube","id":"x"}],"repeat":"one","origin":{"source":"spotify","id":"y"}})");
}

TEST(Writer, writes_members_in_the_order_given_without_spaces) {
    Writer writer;
    // `member` writes a key and its value together; `key` alone is for a value built by further
    // calls, such as the nested object. Floats keep a fraction even when whole, so 2 becomes
    // `2.0`, and 0.8f comes out as `0.8`, not as the longer digits it would show once widened to
    // double.
    writer.begin_object()
        .member("theme", "system")
        .member("language", std::optional<std::string>{})
        .member("winamp_scale", 2.0f)
        .member("volume", 0.8f)
        .member("shuffle", false)
        .member("bands", std::array<float, 3>{0.0f, -1.5f, 12.0f})
        .member("rows", std::uint32_t{4})
        .member("saved", std::vector<std::string>{})
        .key("nested")
        .begin_object()
        .end_object()
        .end_object();
    EXPECT_EQ(*writer.finish(), R"({"theme":"system","language":null,"winamp_scale":2.0,"volume":0.8,"shuffle":false,)"
                                R"("bands":[0.0,-1.5,12.0],"rows":4,"saved":[],"nested":{}})");
}

TEST(Writer, integers_are_exact_at_their_extremes) {
    auto text =
        write_text(std::tuple{std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max()});
    EXPECT_EQ(*text, "[18446744073709551615,-9223372036854775808,9223372036854775807]");
}

TEST(Writer, maps_are_written_in_byte_order_of_their_keys) {
    // Bytes are compared without regard to language or case: `B` is 0x42 and `a` is 0x61, so `B`
    // comes first.
    std::map<std::string, std::pair<float, int>> map{{"b", {1.0f, 2}}, {"B", {0.5f, 1}}, {"a", {0.0f, 0}}};
    EXPECT_EQ(*write_text(map), R"({"B":[0.5,1],"a":[0.0,0],"b":[1.0,2]})");
}

struct EscapeCase {
    std::string_view name;
    std::string_view text;
    std::string_view json;
};

// The expected texts include the enclosing quotation marks. Malformed UTF-8 is replaced run by
// run: E4 B8 is the start of a valid character cut short and gives one replacement, whereas in ED
// A0 80 no byte can continue the one before, so it gives three. The literals are split before `b`
// because a hex escape would otherwise take that letter as another digit.
const EscapeCase ESCAPE_CASES[] = {
    {"quotation_mark_and_backslash", "say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
    {"letter_escapes", "\b\t\n\f\r", R"("\b\t\n\f\r")"},
    {"other_controls_in_lower_case_hex", std::string_view("\x00\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
    {"delete_and_slash_stay_raw", "\x7f/", "\"\x7f/\""},
    {"non_ascii_stays_raw", "café 中文 🎵 “quotes”…", "\"café 中文 🎵 “quotes”…\""},
    {"invalid_utf8_becomes_one_replacement_character_a_malformed_run",
     "a\xff"
     "b\xe4\xb8",
     "\"a\xEF\xBF\xBD"
     "b\xEF\xBF\xBD\""},
    {"surrogate_encoded_in_utf8_is_invalid", "\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"overlong_slash_is_invalid", "\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
};

class WriterEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(WriterEscapes, texts_carry_only_the_escapes_json_requires) {
    EXPECT_EQ(quoted(GetParam().text), GetParam().json);
    // What the writer produces, the strict reader reads.
    EXPECT_TRUE(read_strict<std::string>(GetParam().json).has_value());
}

INSTANTIATE_TEST_SUITE_P(Json, WriterEscapes, ::testing::ValuesIn(ESCAPE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Writer, keys_are_escaped_like_texts) {
    Writer writer;
    writer.begin_object().member("a\"b\n", 1).end_object();
    EXPECT_EQ(*writer.finish(), R"({"a\"b\n":1})");
}

TEST(Writer, a_float_that_is_not_finite_fails_the_whole_text_and_says_where) {
    Writer writer;
    // The chain may go on after the failure, and the first fault is the one reported: the NaN at
    // index 1 of `bands`, counted from zero, and not the later infinity in `balance`.
    writer.begin_object()
        .member("volume", 0.5f)
        .key("eq")
        .begin_object()
        .member("bands", std::vector<float>{0.0f, std::numeric_limits<float>::quiet_NaN()})
        .end_object()
        .member("balance", std::numeric_limits<double>::infinity())
        .end_object();
    auto text = writer.finish();
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error(),
              (Error{ErrorKind::NotFinite, "the float NaN at `eq.bands[1]` is not finite and has no JSON form"}));
}

TEST(Writer, a_top_level_infinity_fails) {
    auto text = write_text(-std::numeric_limits<float>::infinity());
    ASSERT_FALSE(text.has_value());
    // With no key or index around the value there is no path, so the text leaves out the "at"
    // part.
    EXPECT_EQ(text.error().text, "the float -inf is not finite and has no JSON form");
}

TEST(WriterDeathTest, a_value_without_a_key_inside_an_object_is_a_bug) {
    // The statement runs in a child process, which must die with this message on its error stream.
    // Misuse of the writer therefore does not wait for `finish()` as a bad number does.
    EXPECT_DEATH(
        {
            Writer writer;
            writer.begin_object().boolean(true);
        },
        "json writer: a value inside an object needs a key first");
}

}  // namespace
}  // namespace framework::json
