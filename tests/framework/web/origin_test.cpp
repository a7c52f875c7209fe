// Origins, as the bridge compares them, and the names a profile folder may take.

#include "framework/web/origin.h"

#include "framework/web/profiles.h"

#include <gtest/gtest.h>

namespace {

using namespace framework::web;

// Each name ends up in the generated test's name, so it must be unique and hold only letters,
// digits and underscores.
struct OriginCase {
    const char* name;
    const char* address;
    const char* expected;  // to_string of the origin, or null when there is none
};

constexpr OriginCase ORIGIN_CASES[] = {
    {"a_path_query_and_fragment_do_not_count", "https://open.example.com/a/b?q=1#f", "https://open.example.com"},
    {"the_default_port_is_the_same_origin", "https://example.com:443/", "https://example.com"},
    {"another_port_is_another_origin", "https://example.com:8443/", "https://example.com:8443"},
    {"case_does_not_count", "HTTPS://Example.COM/", "https://example.com"},
    {"http_keeps_its_port", "http://127.0.0.1:8080/x", "http://127.0.0.1:8080"},
    {"an_ipv6_host_keeps_its_brackets", "http://[::1]:8080/x", "http://[::1]:8080"},
    {"user_info_does_not_count", "https://user:pw@example.com/", "https://example.com"},
    {"an_internationalised_name_is_in_ace_form",
     "https://b\xc3\xbc"
     "cher.example/",
     "https://xn--bcher-kva.example"},
    {"a_file_address_has_none", "file:///etc/passwd", nullptr},
    {"a_data_address_has_none", "data:text/html,hi", nullptr},
    {"about_blank_has_none", "about:blank", nullptr},
    {"text_that_is_no_address_has_none", "not an address", nullptr},
    {"an_address_without_a_host_has_none", "https://", nullptr},
};

class Origins : public ::testing::TestWithParam<OriginCase> {};

TEST_P(Origins, are_scheme_host_and_port) {
    const auto origin = parse_origin(GetParam().address);
    if (!GetParam().expected) {
        // The text after << is made only when the check fails, and then origin holds a value, so
        // the dereference never meets an empty optional.
        EXPECT_EQ(origin, std::nullopt) << to_string(*origin);
        // A null expected ends here, because the checks below read it as text.
        return;
    }
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(to_string(*origin), GetParam().expected);
    EXPECT_EQ(parse_origin(GetParam().expected), origin);
}

INSTANTIATE_TEST_SUITE_P(Origin, Origins, ::testing::ValuesIn(ORIGIN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Origin, http_and_https_of_one_host_differ) {
    EXPECT_NE(parse_origin("http://example.com"), parse_origin("https://example.com"));
    // A subdomain is an origin of its own, not part of its parent's.
    EXPECT_NE(parse_origin("https://a.example.com"), parse_origin("https://example.com"));
}

TEST(ProfileName, becomes_a_folder_name_only_when_safe) {
    // The last name is exactly PROFILE_NAME_CAP letters long and still accepted; one letter more
    // is refused below.
    for (std::string name : {std::string("spotify"), std::string("apple-music"), std::string("a.b_c"), std::string("0"),
                             std::string(PROFILE_NAME_CAP, 'a')})
        EXPECT_TRUE(is_valid_profile_name(name)) << name;
    // The refused names are empty, begin with a dot or hyphen, or hold a slash, a capital, a space
    // or non-ASCII bytes. Further in, a hyphen and a dot are accepted, as in apple-music and
    // a.b_c.
    for (std::string name :
         {std::string(), std::string(".."), std::string(".x"), std::string("-x"), std::string("a/b"), std::string("A"),
          std::string("a b"), std::string("caf\xc3\xa9"), std::string(PROFILE_NAME_CAP + 1, 'a')})
        EXPECT_FALSE(is_valid_profile_name(name)) << name;
}

}  // namespace
