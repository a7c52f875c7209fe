#include "framework/core/utf8_prefix.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace framework::core {
namespace {

struct PrefixCase {
    std::string_view text;
    std::size_t max_bytes;
    std::string_view prefix;
};

TEST(Utf8Prefix, cuts_only_between_characters) {
    const PrefixCase cases[] = {
        {"abc", 5, "abc"},                                // short enough: the whole text
        {"abc", 3, "abc"},                                // exactly the budget
        {"abc", 0, ""},                                   // no budget at all
        {"a\xC3\xA9", 2, "a"},                            // é (two bytes) does not fit
        {"a\xC3\xA9", 3, "a\xC3\xA9"},                    // it fits exactly
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC"},  // a second € (three bytes) cut whole
        {"x\xF0\x9F\x8E\xB5y", 4, "x"},                   // a four-byte note cut at any of its inner bytes
        {"x\xF0\x9F\x8E\xB5y", 5, "x\xF0\x9F\x8E\xB5"},
        {"\x80\x80\x80", 2, ""},  // stray continuation bytes are stepped over too
    };
    for (const PrefixCase& c : cases)
        EXPECT_EQ(utf8_prefix(c.text, c.max_bytes), c.prefix) << "budget " << c.max_bytes;
}

}  // namespace
}  // namespace framework::core
