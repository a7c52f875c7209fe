#include "framework/net/percent_encode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodeCase {
    std::string text;
    std::string encoded;
};

TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
    const EncodeCase cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"jazz fm", "jazz%20fm"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"a/b?c=d&e#f+g%", "a%2Fb%3Fc%3Dd%26e%23f%2Bg%25"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
    };
    for (const EncodeCase& c : cases)
        EXPECT_EQ(framework::net::percent_encode(c.text), c.encoded) << c.text;
}

}  // namespace
