// The host block list: a listed host and every host below it, nothing else.

#include "framework/web/host_block_list.h"

#include <gtest/gtest.h>

namespace {

using namespace framework::web;

// One host asked about and the expected answer against the list built in the test below; `name`
// ends up in the test's name.
struct BlockCase {
    const char* name;
    const char* host;
    bool is_blocked;
};

// A match needs the whole name or a dot before the listed part: cdn.ads.example ends in
// .ads.example, badads.example does not. Blocking goes downwards only, so neither the parent nor a
// sibling is affected.
constexpr BlockCase BLOCK_CASES[] = {
    {"the_listed_host", "ads.example", true},
    {"a_host_below_it", "cdn.ads.example", true},
    {"a_host_two_levels_below_it", "a.b.ads.example", true},
    {"case_and_a_final_dot_do_not_matter", "CDN.Ads.Example.", true},
    {"a_name_that_only_ends_alike_is_not_below_it", "badads.example", false},
    {"the_parent_of_a_listed_host", "example", false},
    {"a_sibling_of_a_listed_host", "www.example", false},
    {"a_listed_address", "10.0.0.9", true},
    {"an_empty_host", "", false},
};

class HostBlocking : public ::testing::TestWithParam<BlockCase> {};

TEST_P(HostBlocking, blocks_a_listed_host_and_the_hosts_below_it) {
    const std::vector<std::string> hosts = {"ads.example", " Tracker.Example \r", "10.0.0.9"};
    const HostBlockList list(hosts);
    EXPECT_EQ(list.is_blocked(GetParam().host), GetParam().is_blocked);
}

INSTANTIATE_TEST_SUITE_P(HostBlockList, HostBlocking, ::testing::ValuesIn(BLOCK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Of the nine entries two survive: ok.example and the name of exactly HOST_NAME_CAP characters.
// One character more, an empty label, a leading dot, inner white space or a slash drops the entry
// without affecting the others.
TEST(HostBlockList, keeps_only_names_that_are_host_names) {
    const std::vector<std::string> hosts = {"ok.example",
                                            "",
                                            "   ",
                                            "has space.example",
                                            "a/b.example",
                                            "a..b",
                                            ".lead",
                                            std::string(HOST_NAME_CAP + 1, 'a'),
                                            std::string(HOST_NAME_CAP, 'b')};
    const HostBlockList list(hosts);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.is_blocked("x.ok.example"));
    EXPECT_TRUE(list.is_blocked(std::string(HOST_NAME_CAP, 'b')));
    EXPECT_FALSE(list.is_blocked("b"));
}

TEST(HostBlockList, the_process_wide_list_is_replaced_as_a_whole) {
    set_blocked_hosts(std::vector<std::string>{"one.example"});
    // Keeps hold of the list in force now. Replacing it must not change what this holder sees, so
    // a reader in the middle of its work goes on with one consistent list.
    const auto before = blocked_hosts();
    set_blocked_hosts(std::vector<std::string>{"two.example"});
    EXPECT_TRUE(before->is_blocked("one.example"));
    EXPECT_FALSE(blocked_hosts()->is_blocked("one.example"));
    EXPECT_TRUE(blocked_hosts()->is_blocked("www.two.example"));
    // Leaves the list empty, since it is shared by the whole process and later tests would
    // otherwise find two.example blocked.
    set_blocked_hosts({});
    EXPECT_EQ(blocked_hosts()->size(), 0u);
}

}  // namespace
