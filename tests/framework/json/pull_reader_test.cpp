#include "framework/json/pull_reader.h"

#include "framework/json/parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace framework::json {
namespace {

// The general reader's text for a JSON string literal, or none where it refuses it.
std::optional<std::string> general_string(std::string_view literal) {
    auto value = parse(literal, ParseOptions{});
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> pulled_string(std::string_view literal) {
    PullReader reader(literal);
    std::string out = "left over from before";
    if (!reader.read_string(out) || !reader.at_end())
        return std::nullopt;
    return out;
}

std::string plain(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// What can stop a run of plain bytes, or sit inside one and need a check.
constexpr std::string_view PIECES[] = {
    R"(\")", R"(\\)", R"(\/)", R"(\n)", R"(\u00e9)", R"(\ud83c\udfb5)", "\xc3\xa9",   "\xf0\x9f\x8e\xb5",
    "\xff",  "\xc3",  "\x01",  "\t",    R"(\x)",     R"(\u12)",         R"(\ud800x)", R"(\udc00)",
};

TEST(PullReaderStrings, agree_with_the_general_reader_wherever_an_escape_or_odd_byte_falls) {
    // Texts are copied a block at a time, so each piece is tried at every place in and across a block,
    // followed by a run that may cross the next one, in texts short and long enough to grow their room.
    for (const std::size_t before : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 1000, 5000}) {
        for (const std::size_t after : {0, 1, 15, 16, 17, 40}) {
            for (const std::string_view piece : PIECES) {
                // With no escape before the piece, and after one (which changes how the rest is copied).
                for (const std::string_view lead : {"", R"(\")"}) {
                    for (const std::string_view close : {"\"", ""}) {
                        const std::string literal = "\"" + plain(before) + std::string(lead) + plain(before % 19) +
                                                    std::string(piece) + plain(after) + std::string(close);
                        SCOPED_TRACE(literal.size() > 120 ? literal.substr(literal.size() - 120) : literal);
                        EXPECT_EQ(pulled_string(literal), general_string(literal));
                    }
                }
            }
        }
    }
}

TEST(PullReaderStrings, a_text_of_many_escapes_reads_back_whole_and_leaves_the_reader_after_it) {
    std::string decoded;
    std::string literal = "\"";
    for (int i = 0; decoded.size() < 300'000; ++i) {
        decoded += "{\"n\":" + std::to_string(i) + ",\"t\":\"caf\xc3\xa9\"}";
        literal += R"({\"n\":)" + std::to_string(i) + R"(,\"t\":\"caf\u00e9\"})";
    }
    literal += "\",5]";
    PullReader reader(literal);
    std::string out;
    ASSERT_TRUE(reader.read_string(out));
    EXPECT_EQ(out, decoded);
    std::uint64_t next = 0;
    EXPECT_TRUE(reader.take(','));
    EXPECT_TRUE(reader.read_u64(next));
    EXPECT_EQ(next, 5u);
}

// A long text is decoded in pieces at once, each starting after a byte that ends a character. These build
// texts of megabytes (more than one piece on any machine with two cores: the input left after the first
// 256 KB of text must reach 2 MiB) from a cycle of escapes, raw UTF-8 and plain runs of every length, so
// the pieces' starts fall after every kind of byte.
std::string long_literal_body(std::size_t bytes, std::string_view fault = {}, std::size_t fault_at = 0) {
    constexpr std::string_view PARTS[] = {
        R"(\")",     R"(\\)",           R"(\/)",     R"(\n)",    R"(\t)",        R"(\u00e9)",        R"(\ud83c\udfb5)",
        R"(\u20AC)", R"(\uDBFF\uDFFF)", R"(\b\f\r)", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\xb5", "u",
        "7f",
    };
    std::string body;
    body.reserve(bytes + 64);
    for (std::size_t i = 0; body.size() < bytes; ++i) {
        if (!fault.empty() && body.size() >= fault_at) {
            body += fault;
            fault = {};
        }
        body += PARTS[i % std::size(PARTS)];
        body += plain(i % 41);
    }
    return body;
}

std::string escapes_alone(std::size_t bytes) {
    std::string body;
    while (body.size() < bytes)
        body += R"(\u00e9\uD83C\uDFB5)";
    return body;
}

TEST(PullReaderStrings, a_text_of_megabytes_read_in_pieces_agrees_with_the_general_reader) {
    constexpr std::size_t MB = 1024 * 1024;
    const std::string texts[] = {
        "\"" + long_literal_body(5 * MB) + "\"",
        "\"" + long_literal_body(3 * MB) + "\"",
        // No byte where a piece may start: every one is a backslash, `u` or a hex digit.
        "\"" + escapes_alone(3 * MB) + "\"",
    };
    for (const auto& literal : texts) {
        const auto general = general_string(literal);
        ASSERT_TRUE(general.has_value());
        const auto pulled = pulled_string(literal);
        ASSERT_TRUE(pulled.has_value());
        EXPECT_TRUE(*pulled == *general);  // not EXPECT_EQ: a failure would print megabytes
    }
}

struct RefusedCase {
    std::string_view name;
    std::string literal;
};

TEST(PullReaderStrings, a_fault_in_any_piece_of_a_text_of_megabytes_refuses_it) {
    constexpr std::size_t SIZE = 3 * 1024 * 1024;
    const RefusedCase cases[] = {
        {"bad_escape_late", "\"" + long_literal_body(SIZE, R"(\x)", SIZE - 50'000) + "\""},
        {"bad_escape_early", "\"" + long_literal_body(SIZE, R"(\q)", 600'000) + "\""},
        {"invalid_utf8_late", "\"" + long_literal_body(SIZE, "\xc3(", SIZE / 2 + 5) + "\""},
        {"lone_surrogate_late", "\"" + long_literal_body(SIZE, R"(\ud800x)", SIZE - 200) + "\""},
        {"raw_control_late", "\"" + long_literal_body(SIZE, "\x01", SIZE - 100) + "\""},
        {"unclosed", "\"" + long_literal_body(SIZE)},
        {"ends_in_an_escape", "\"" + long_literal_body(SIZE) + "\\"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(pulled_string(row.literal).has_value());
    }
}

TEST(PullReaderStrings, a_long_text_followed_by_more_input_ends_where_it_closes) {
    // What follows the text is decoded by the later pieces for nothing: the reader must still stand
    // right after the text's own closing mark, and read what comes next.
    const std::string first = long_literal_body(600'000);
    const std::string second = long_literal_body(3 * 1024 * 1024);
    const std::string literal = "[\"" + first + "\",\"" + second + "\",\"\\\"\"]";
    PullReader reader(literal);
    std::string out;
    ASSERT_TRUE(reader.take('['));
    ASSERT_TRUE(reader.read_string(out));
    EXPECT_TRUE(out == general_string("\"" + first + "\""));
    ASSERT_TRUE(reader.take(','));
    ASSERT_TRUE(reader.read_string(out));
    EXPECT_TRUE(out == general_string("\"" + second + "\""));
    ASSERT_TRUE(reader.take(','));
    ASSERT_TRUE(reader.read_string(out));
    EXPECT_EQ(out, "\"");
    EXPECT_TRUE(reader.take(']'));
    EXPECT_TRUE(reader.at_end());
}

}  // namespace
}  // namespace framework::json
