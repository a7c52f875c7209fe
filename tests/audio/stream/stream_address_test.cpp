// The gate in front of the stream player's network layer: only http and https addresses naming a host
// pass, whatever else FFmpeg would understand.

#include "audio/stream/stream_address.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvex::audio {
namespace {

struct AddressCase {
    std::string_view name;
    std::string address;
    std::string expected;  // the address handed on, or the reason of the refusal
    bool is_accepted;
};

const AddressCase ADDRESS_CASES[] = {
    {"plain_http", "http://radio.example.org/live.mp3", "http://radio.example.org/live.mp3", true},
    {"https_with_port_and_query", "https://a.example:8443/s?x=1#f", "https://a.example:8443/s?x=1#f", true},
    {"scheme_in_upper_case_is_lowered", "HTTP://Example.org/a", "http://Example.org/a", true},
    {"ipv4_host", "http://127.0.0.1:8000/", "http://127.0.0.1:8000/", true},
    {"ipv6_host", "http://[::1]:8000/a", "http://[::1]:8000/a", true},
    {"user_info_before_the_host", "http://user:pw@host/a", "http://user:pw@host/a", true},
    {"host_without_path", "http://host", "http://host", true},
    {"file_scheme", "file:///etc/passwd", ADDRESS_SCHEME_TEXT, false},
    {"bare_path", "/etc/passwd", ADDRESS_SCHEME_TEXT, false},
    {"no_scheme", "radio.example.org/live", ADDRESS_SCHEME_TEXT, false},
    {"host_and_port_without_scheme", "localhost:8000/live", ADDRESS_SCHEME_TEXT, false},
    {"concat_protocol", "concat:http://a/1.mp3|http://a/2.mp3", ADDRESS_SCHEME_TEXT, false},
    {"subfile_protocol", "subfile:,,start,0,end,0,,:http://a/x", ADDRESS_SCHEME_TEXT, false},
    {"pipe_protocol", "pipe:0", ADDRESS_SCHEME_TEXT, false},
    {"ftp_scheme", "ftp://host/a.mp3", ADDRESS_SCHEME_TEXT, false},
    {"rtmp_scheme", "rtmp://host/live", ADDRESS_SCHEME_TEXT, false},
    {"empty_host", "http:///path", ADDRESS_NO_HOST_TEXT, false},
    {"nothing_after_the_scheme", "http://", ADDRESS_NO_HOST_TEXT, false},
    {"no_slashes", "http:host/a", ADDRESS_NO_HOST_TEXT, false},
    {"only_user_info", "http://user@/a", ADDRESS_NO_HOST_TEXT, false},
    {"percent_in_host", "http://ho%73t/a", ADDRESS_BAD_HOST_TEXT, false},
    {"backslash_in_host", "http://evil\\@host/a", ADDRESS_BAD_HOST_TEXT, false},
    {"unclosed_ipv6", "http://[::1/a", ADDRESS_BAD_HOST_TEXT, false},
    {"port_zero", "http://host:0/a", ADDRESS_BAD_PORT_TEXT, false},
    {"port_65535", "http://host:65535/a", "http://host:65535/a", true},
    {"port_65536", "http://host:65536/a", ADDRESS_BAD_PORT_TEXT, false},
    {"port_with_letters", "http://host:80a/a", ADDRESS_BAD_PORT_TEXT, false},
    {"empty_port", "http://host:/a", ADDRESS_BAD_PORT_TEXT, false},
    {"space_inside", "http://host/a b", ADDRESS_BAD_CHARACTERS_TEXT, false},
    {"line_break_inside", "http://host/a\r\nX-Injected: 1", ADDRESS_BAD_CHARACTERS_TEXT, false},
    {"nul_inside", std::string("http://host/a\0b", 15), ADDRESS_BAD_CHARACTERS_TEXT, false},
    {"empty", "", ADDRESS_EMPTY_TEXT, false},
};

class StreamAddress : public ::testing::TestWithParam<AddressCase> {};

// One body serves both outcomes: the result holds either the address to hand on or an error with a
// message and a kind.
TEST_P(StreamAddress, passes_only_http_and_https_with_a_host) {
    const AddressCase& c = GetParam();
    const auto checked = check_stream_address(c.address);
    // This has to be an ASSERT: the next line picks the value or the error by what the row
    // expects, and reading the side that is not there would be invalid.
    ASSERT_EQ(checked.has_value(), c.is_accepted) << (checked ? *checked : checked.error().message);
    EXPECT_EQ(c.is_accepted ? *checked : checked.error().message, c.expected);
    // Whatever the reason in the message, a refusal carries the same kind, so callers can tell a
    // bad address from a network failure.
    if (!checked)
        EXPECT_EQ(checked.error().kind, StreamErrorKind::Address);
}

// A failing row shows up under its own name instead of an index.
INSTANTIATE_TEST_SUITE_P(Media, StreamAddress, ::testing::ValuesIn(ADDRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreamAddressLength, takes_the_longest_address_and_refuses_one_byte_more) {
    const std::string prefix = "http://host/";
    // The limit counts the whole address, so the filler is the maximum less the 12 bytes of the
    // prefix.
    const std::string longest = prefix + std::string(MAX_STREAM_ADDRESS_BYTES - prefix.size(), 'a');
    EXPECT_TRUE(check_stream_address(longest).has_value());
    EXPECT_EQ(check_stream_address(longest + "a").error().message, ADDRESS_TOO_LONG_TEXT);
}

TEST(RedirectLocation, leaves_https_with_any_other_scheme_and_stays_when_relative) {
    const std::pair<const char*, bool> cases[] = {
        {"http://host/a", true},   {"HTTP://host/a", true},      {" \t http://host/a", true},
        {"ftp://host/a", true},    {"file:///etc/passwd", true}, {"h2.x-y+z:rest", true},
        {"https://host/a", false}, {"HTTPS://host/a", false},    {"  hTtPs:x", false},
        {"/elsewhere", false},     {"//other.host/a", false},    {"relative/path:with-colon", false},
        {"9http://host", false},   {":nothing", false},          {"", false},
        {"http", false},
    };
    // EXPECT lets the remaining rows run after a failure, and the streamed location tells which
    // row it was.
    for (const auto& [location, leaves] : cases)
        EXPECT_EQ(location_leaves_https(location), leaves) << location;
}

}  // namespace
}  // namespace tolvex::audio
