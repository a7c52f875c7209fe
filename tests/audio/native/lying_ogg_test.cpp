// Ogg files whose page headers lie about their length, built here from files ffmpeg makes: a chain
// longer than the link walk's cap, and negative granule positions, in a file of one link and in one
// link of a chain. The length the decoder gives is near the sound or none at all, never hours.

#include "audio/audio_fixtures.h"
#include "audio/native/decoder.h"
#include "audio/wild_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::audio {
namespace {

using testing::make_audio;
using testing::sine_input;
using tolvex::testing::read_file;
using tolvex::testing::TempFolder;
using tolvex::testing::write_file;

// Ogg's page checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, over the page with its
// checksum field zeroed. FFmpeg drops a page whose checksum is wrong.
std::uint32_t ogg_crc(const std::string& page) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            entries[i] = r;
        }
        return entries;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(i >= 22 && i < 26 ? 0 : page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

std::vector<std::string> pages_of(const std::string& bytes) {
    std::vector<std::string> pages;
    std::size_t at = 0;
    while (at + 27 <= bytes.size()) {
        const std::size_t segments = static_cast<std::uint8_t>(bytes[at + 26]);
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            length += static_cast<std::uint8_t>(bytes[at + 27 + i]);
        pages.push_back(bytes.substr(at, length));
        at += length;
    }
    return pages;
}

void put_le(std::string& page, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        page[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The page with another serial and granule (when given), its checksum made again.
std::string repaged(std::string page, std::optional<std::uint32_t> serial, std::optional<std::int64_t> granule) {
    if (serial)
        put_le(page, 14, *serial, 4);
    if (granule)
        put_le(page, 6, static_cast<std::uint64_t>(*granule), 8);
    put_le(page, 22, ogg_crc(page), 4);
    return page;
}

// The decoder's length once its idle work is done (0: none), and whether it is exact.
struct Length {
    std::uint64_t ms = 0;
    bool exact = false;
};
Length length_after_idle_work(const std::filesystem::path& path) {
    auto decoder = Decoder::open(path.string());
    EXPECT_TRUE(decoder) << (decoder ? "" : decoder.error().message);
    if (!decoder)
        return {};
    for (std::size_t slices = 0; (*decoder)->has_idle_work() && slices < 2 * OGG_MAX_LINKS; ++slices)
        (*decoder)->do_idle_work();
    EXPECT_FALSE((*decoder)->has_idle_work());
    return {(*decoder)->length().ms(), (*decoder)->length().exact()};
}

TEST(LyingOgg, a_chain_longer_than_the_cap_is_not_timed_by_its_last_links_pages) {
    // 0.05 s FLAC links, each with a serial of its own: the last link of the walk holds the rest.
    TempFolder folder("tolvex-lying-ogg");
    constexpr std::size_t LINKS = OGG_MAX_LINKS + 104;
    const auto pages =
        pages_of(read_file(make_audio(folder / "link.oga", sine_input(440, 44100, 0.05), {"-c:a", "flac"})));
    std::string chain;
    for (std::size_t i = 0; i < LINKS; ++i) {
        for (const std::string& page : pages)
            chain += repaged(page, static_cast<std::uint32_t>(i + 1), std::nullopt);
    }
    write_file(folder / "chain.oga", chain);
    const Length length = length_after_idle_work(folder / "chain.oga");
    // Its bytes give the length until the decode has been through it.
    EXPECT_NEAR(static_cast<double>(length.ms), LINKS * 50.0, LINKS * 50.0 * 0.01);
    EXPECT_FALSE(length.exact);
}

struct LyingGranuleCase {
    const char* name;
    const char* codec;
    bool every_page;  // every page after the headers' (else the last page only)
    std::int64_t granule;
};

const LyingGranuleCase LYING_GRANULE_CASES[] = {
    {"vorbis_every_page", "libvorbis", true, -1000},
    {"vorbis_last_page", "libvorbis", false, -2},
    {"vorbis_lowest", "libvorbis", true, INT64_MIN},
    {"opus_every_page", "libopus", true, -1000},
    {"opus_last_page", "libopus", false, -(std::int64_t{1} << 32)},
    {"flac_every_page", "flac", true, -1000},
};

class NegativeGranules : public ::testing::TestWithParam<LyingGranuleCase> {};

TEST_P(NegativeGranules, give_no_length_rather_than_a_false_one) {
    const LyingGranuleCase& c = GetParam();
    TempFolder folder("tolvex-lying-ogg");
    auto pages = pages_of(read_file(make_audio(folder / "a.ogg", sine_input(440, 48000, 2), {"-c:a", c.codec})));
    ASSERT_GT(pages.size(), 3u);
    std::string bytes;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const bool lie = c.every_page ? p >= 2 : p + 1 == pages.size();
        bytes += lie ? repaged(pages[p], std::nullopt, c.granule) : pages[p];
    }
    write_file(folder / "lying.ogg", bytes);
    const Length length = length_after_idle_work(folder / "lying.ogg");
    EXPECT_TRUE(length.ms == 0 || (length.ms > 1500 && length.ms < 2500)) << length.ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(LyingOgg, NegativeGranules, ::testing::ValuesIn(LYING_GRANULE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LyingOgg, a_link_with_negative_granules_is_timed_by_what_plays) {
    TempFolder folder("tolvex-lying-ogg");
    const std::string first =
        read_file(testing::make_chained_vorbis(folder.path())).substr(0, read_file(folder / "link1.ogg").size());
    auto pages = pages_of(read_file(folder / "link2.ogg"));
    std::string bytes = first;
    for (std::size_t p = 0; p < pages.size(); ++p)
        bytes += p >= 2 ? repaged(pages[p], std::nullopt, -1000 * static_cast<std::int64_t>(p)) : pages[p];
    write_file(folder / "lying.ogg", bytes);
    const Length timed = length_after_idle_work(folder / "lying.ogg");
    EXPECT_LT(timed.ms, 2 * testing::CHAIN_LINK_SECONDS * 1000 * 1.2) << "the first link's length stretched";
    EXPECT_FALSE(timed.exact);

    // The decode plays both links and ends with the length they played.
    auto decoder = Decoder::open((folder / "lying.ogg").string());
    ASSERT_TRUE(decoder) << decoder.error();
    Decoder::Status status = Decoder::Status::Frames;
    while ((status = (*decoder)->decode_next().status) == Decoder::Status::Frames) {
    }
    EXPECT_EQ(status, Decoder::Status::EndOfFile);
    EXPECT_LT((*decoder)->length().ms(), 2 * testing::CHAIN_LINK_SECONDS * 1000 * 1.1);
}

}  // namespace
}  // namespace tolvex::audio
