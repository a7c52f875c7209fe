// Percent-encoding of query values: unreserved characters stay, every other byte is %XX in upper case.

#include "framework/net/percent_encode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PercentEncode, keeps_unreserved_and_encodes_every_other_byte) {
    const struct {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"AC/DC", "AC%2FDC"},
        {"Beyonc\xC3\xA9", "Beyonc%C3%A9"},
        {"a&b=c?d#e+f%", "a%26b%3Dc%3Fd%23e%2Bf%25"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framework::net::percent_encode(c.text), c.encoded) << c.text;
}

}  // namespace
