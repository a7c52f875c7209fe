// The walk over an Ogg file's page headers that finds the links of a chained file, on pages built
// here: plain files, chains, links that carry two streams, and what is not a page; and which links
// their granule positions time, in a chain and at the end of a file of one link.

#include "audio/native/ogg_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tolvex::audio {
namespace {

constexpr std::uint8_t BOS = 0x02;
constexpr std::uint8_t EOS = 0x04;

// One page: its header with `flags`, `serial` and `granule`, then a body of `body` bytes in one lacing value.
std::string ogg_page(std::uint8_t flags, std::uint32_t serial, std::uint8_t body, std::int64_t granule = 0) {
    std::string page = "OggS";
    page += '\0';
    page += static_cast<char>(flags);
    for (int i = 0; i < 8; ++i)
        page += static_cast<char>((static_cast<std::uint64_t>(granule) >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; ++i)
        page += static_cast<char>((serial >> (8 * i)) & 0xff);
    page += std::string(8, '\0');  // sequence and checksum (not looked at)
    page += '\1';
    page += static_cast<char>(body);
    page += std::string(body, 'x');
    return page;
}

// A link of one stream: its first page, `data` pages, and its last, counting 1000 samples a page.
std::string ogg_link(std::uint32_t serial, int data = 3) {
    std::string link = ogg_page(BOS, serial, 30);
    for (int i = 0; i < data; ++i)
        link += ogg_page(0, serial, 200, 1000 * (i + 1));
    return link + ogg_page(EOS, serial, 100, 1000 * (data + 1));
}

ReadAt reader_of(const std::string& bytes) {
    return [&bytes](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) -> std::int64_t {
        if (offset >= bytes.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        return static_cast<std::int64_t>(n);
    };
}

std::vector<OggLink> links_of(const std::string& bytes) {
    return find_ogg_links(reader_of(bytes), bytes.size());
}

TEST(OggLinks, a_plain_file_is_one_link) {
    const std::string file = ogg_link(7);
    EXPECT_FALSE(may_be_chained_ogg(reader_of(file), file.size()));
    EXPECT_EQ(links_of(file), (std::vector<OggLink>{{0, file.size()}}));
}

TEST(OggLinks, each_link_runs_from_its_first_page_to_the_next_links) {
    const std::string first = ogg_link(7);
    const std::string second = ogg_link(9, 5);
    const std::string third = ogg_link(11, 1);
    const std::string file = first + second + third;
    EXPECT_TRUE(may_be_chained_ogg(reader_of(file), file.size()));
    EXPECT_EQ(links_of(file),
              (std::vector<OggLink>{
                  {0, first.size()}, {first.size(), second.size()}, {first.size() + second.size(), third.size()}}));
}

TEST(OggLinks, a_link_of_two_streams_is_one_link) {
    // Both streams' first pages come before any data, as in a file with a video and a sound stream.
    std::string link = ogg_page(BOS, 1, 30) + ogg_page(BOS, 2, 30);
    for (int i = 0; i < 3; ++i)
        link += ogg_page(0, 1, 100) + ogg_page(0, 2, 100);
    link += ogg_page(EOS, 1, 10) + ogg_page(EOS, 2, 10);
    const std::string file = link + ogg_link(3);
    EXPECT_EQ(links_of(file), (std::vector<OggLink>{{0, link.size()}, {link.size(), file.size() - link.size()}}));
}

TEST(OggLinks, the_walk_ends_where_the_pages_end) {
    const std::string first = ogg_link(7);
    // Junk after the first link, then what looks like a second: the rest is all the first link's.
    const std::string file = first + "junk that is no page" + ogg_link(9);
    EXPECT_EQ(links_of(file), (std::vector<OggLink>{{0, file.size()}}));
    // A page cut short ends it as well.
    const std::string cut = ogg_link(7) + ogg_link(9).substr(0, 40);
    EXPECT_EQ(links_of(cut).size(), 2u);
    EXPECT_EQ(links_of(cut).back().offset + links_of(cut).back().length, cut.size());
}

TEST(OggLinks, what_is_not_ogg_is_one_link) {
    const std::string file = "RIFF....WAVEfmt ";
    EXPECT_FALSE(may_be_chained_ogg(reader_of(file), file.size()));
    EXPECT_EQ(links_of(file), (std::vector<OggLink>{{0, file.size()}}));
    EXPECT_FALSE(may_be_chained_ogg(reader_of(""), 0));
    EXPECT_EQ(links_of(""), (std::vector<OggLink>{{0, 0}}));
}

TEST(OggLinks, a_chain_longer_than_the_cap_keeps_its_rest_in_the_last_link) {
    std::string file;
    for (std::size_t i = 0; i < OGG_MAX_LINKS + 10; ++i)
        file += ogg_page(BOS, static_cast<std::uint32_t>(i), 0) + ogg_page(EOS, static_cast<std::uint32_t>(i), 0);
    const auto links = links_of(file);
    ASSERT_EQ(links.size(), OGG_MAX_LINKS);
    EXPECT_EQ(links.back().offset + links.back().length, file.size());
    // Its pages hold the granules of eleven links: they time none of them.
    EXPECT_FALSE(links.back().is_timed);
    EXPECT_TRUE(links[OGG_MAX_LINKS - 2].is_timed);
}

struct PageGranuleCase {
    const char* name;
    std::vector<std::int64_t> granules;  // of the second link's pages after its first
    bool is_timed;
};

const PageGranuleCase PAGE_GRANULE_CASES[] = {
    {"counting_up", {1000, 2000, 3000}, true},
    {"a_page_on_which_no_packet_ends", {1000, -1, 3000}, true},
    {"a_negative_granule", {1000, -2000, 3000}, false},
    {"the_last_page_negative", {1000, 2000, -5}, false},
    {"a_granule_that_falls_back", {1000, 3000, 2000}, false},
    {"the_lowest_granule", {1000, INT64_MIN, 3000}, false},
};

class OggGranules : public ::testing::TestWithParam<PageGranuleCase> {};

TEST_P(OggGranules, tell_whether_a_link_is_timed_by_them) {
    std::string second = ogg_page(BOS, 9, 30);
    for (const std::int64_t granule : GetParam().granules)
        second += ogg_page(0, 9, 200, granule);
    const std::string file = ogg_link(7) + second + ogg_link(11);
    const auto links = links_of(file);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_TRUE(links[0].is_timed);
    EXPECT_EQ(links[1].is_timed, GetParam().is_timed);
    EXPECT_TRUE(links[2].is_timed);
    // A file of that link alone is judged by the page that ends it.
    const bool last_lies = GetParam().granules.back() < -1;
    EXPECT_EQ(ogg_tail_is_timed(reader_of(second), second.size()), !last_lies);
}

INSTANTIATE_TEST_SUITE_P(OggLinks, OggGranules, ::testing::ValuesIn(PAGE_GRANULE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OggLinks, two_streams_of_a_link_each_count_on_their_own) {
    // A video stream far ahead of the sound, their pages in turn: neither falls back in its own stream.
    std::string link = ogg_page(BOS, 1, 30) + ogg_page(BOS, 2, 30);
    for (int i = 1; i <= 3; ++i)
        link += ogg_page(0, 1, 100, 1'000'000 * i) + ogg_page(0, 2, 100, 1000 * i);
    const std::string file = link + ogg_link(3);
    const auto links = links_of(file);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_TRUE(links[0].is_timed);
}

TEST(OggLinks, a_tail_that_ends_in_no_whole_page_is_taken_as_timed) {
    const std::string file = ogg_link(7) + ogg_page(0, 7, 200, -3).substr(0, 30);
    EXPECT_TRUE(ogg_tail_is_timed(reader_of(file), file.size()));
    EXPECT_TRUE(ogg_tail_is_timed(reader_of(""), 0));
}

}  // namespace
}  // namespace tolvex::audio
