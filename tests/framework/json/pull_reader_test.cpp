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

}  // namespace
}  // namespace framework::json
