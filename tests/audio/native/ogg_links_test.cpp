// The walk over an Ogg file's page headers that finds the links of a chained file, on pages built
// here: plain files, chains, links that carry two streams, and what is not a page.

#include "audio/native/ogg_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tolvex::audio {
namespace {

constexpr std::uint8_t BOS = 0x02;
constexpr std::uint8_t EOS = 0x04;

// One page: its header with `flags` and `serial`, then a body of `body` bytes in one lacing value.
std::string ogg_page(std::uint8_t flags, std::uint32_t serial, std::uint8_t body) {
    std::string page = "OggS";
    page += '\0';
    page += static_cast<char>(flags);
    page += std::string(8, '\0');  // granule
    for (int i = 0; i < 4; ++i)
        page += static_cast<char>((serial >> (8 * i)) & 0xff);
    page += std::string(8, '\0');  // sequence and checksum (not looked at)
    page += '\1';
    page += static_cast<char>(body);
    page += std::string(body, 'x');
    return page;
}

// A link of one stream: its first page, `data` pages, and its last.
std::string ogg_link(std::uint32_t serial, int data = 3) {
    std::string link = ogg_page(BOS, serial, 30);
    for (int i = 0; i < data; ++i)
        link += ogg_page(0, serial, 200);
    return link + ogg_page(EOS, serial, 100);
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

std::vector<ByteRange> links_of(const std::string& bytes) {
    return find_ogg_links(reader_of(bytes), bytes.size());
}

TEST(OggLinks, a_plain_file_is_one_link) {
    const std::string file = ogg_link(7);
    EXPECT_FALSE(may_be_chained_ogg(reader_of(file), file.size()));
    EXPECT_EQ(links_of(file), (std::vector<ByteRange>{{0, file.size()}}));
}

TEST(OggLinks, each_link_runs_from_its_first_page_to_the_next_links) {
    const std::string first = ogg_link(7);
    const std::string second = ogg_link(9, 5);
    const std::string third = ogg_link(11, 1);
    const std::string file = first + second + third;
    EXPECT_TRUE(may_be_chained_ogg(reader_of(file), file.size()));
    EXPECT_EQ(links_of(file),
              (std::vector<ByteRange>{
                  {0, first.size()}, {first.size(), second.size()}, {first.size() + second.size(), third.size()}}));
}

TEST(OggLinks, a_link_of_two_streams_is_one_link) {
    // Both streams' first pages come before any data, as in a file with a video and a sound stream.
    std::string link = ogg_page(BOS, 1, 30) + ogg_page(BOS, 2, 30);
    for (int i = 0; i < 3; ++i)
        link += ogg_page(0, 1, 100) + ogg_page(0, 2, 100);
    link += ogg_page(EOS, 1, 10) + ogg_page(EOS, 2, 10);
    const std::string file = link + ogg_link(3);
    EXPECT_EQ(links_of(file), (std::vector<ByteRange>{{0, link.size()}, {link.size(), file.size() - link.size()}}));
}

TEST(OggLinks, the_walk_ends_where_the_pages_end) {
    const std::string first = ogg_link(7);
    // Junk after the first link, then what looks like a second: the rest is all the first link's.
    const std::string file = first + "junk that is no page" + ogg_link(9);
    EXPECT_EQ(links_of(file), (std::vector<ByteRange>{{0, file.size()}}));
    // A page cut short ends it as well.
    const std::string cut = ogg_link(7) + ogg_link(9).substr(0, 40);
    EXPECT_EQ(links_of(cut).size(), 2u);
    EXPECT_EQ(links_of(cut).back().offset + links_of(cut).back().length, cut.size());
}

TEST(OggLinks, what_is_not_ogg_is_one_link) {
    const std::string file = "RIFF....WAVEfmt ";
    EXPECT_FALSE(may_be_chained_ogg(reader_of(file), file.size()));
    EXPECT_EQ(links_of(file), (std::vector<ByteRange>{{0, file.size()}}));
    EXPECT_FALSE(may_be_chained_ogg(reader_of(""), 0));
    EXPECT_EQ(links_of(""), (std::vector<ByteRange>{{0, 0}}));
}

TEST(OggLinks, a_chain_longer_than_the_cap_keeps_its_rest_in_the_last_link) {
    std::string file;
    for (std::size_t i = 0; i < OGG_MAX_LINKS + 10; ++i)
        file += ogg_page(BOS, static_cast<std::uint32_t>(i), 0) + ogg_page(EOS, static_cast<std::uint32_t>(i), 0);
    const auto links = links_of(file);
    ASSERT_EQ(links.size(), OGG_MAX_LINKS);
    EXPECT_EQ(links.back().offset + links.back().length, file.size());
}

}  // namespace
}  // namespace tolvex::audio
