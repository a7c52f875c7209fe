// Ogg files whose page headers lie about their length, built here from files ffmpeg makes: a chain
// longer than the link walk's cap, negative granule positions and a last granule beyond what the bytes
// can hold, in a file of one link and in one link of a chain. The length the decoder gives is near the
// sound or none at all, never hours; the files ffmpeg makes keep their exact lengths.

#include "audio/audio_fixtures.h"
#include "audio/native/decoder.h"
#include "audio/native/ogg_length.h"
#include "audio/ogg_pages.h"
#include "audio/wild_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tolvex::audio {
namespace {

using testing::make_audio;
using testing::pages_of;
using testing::repaged;
using testing::sine_input;
using tolvex::testing::read_file;
using tolvex::testing::TempFolder;
using tolvex::testing::write_file;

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
    int rate = 48000;
};

// Ten hours of samples at 48 kHz: far more than the packets of a file of two seconds can hold, and yet
// no overflow anywhere.
constexpr std::int64_t TEN_HOURS = std::int64_t{48000} * 3600 * 10;

const LyingGranuleCase LYING_GRANULE_CASES[] = {
    {"vorbis_every_page", "libvorbis", true, -1000},
    {"vorbis_last_page", "libvorbis", false, -2},
    {"vorbis_lowest", "libvorbis", true, INT64_MIN},
    {"opus_every_page", "libopus", true, -1000},
    {"opus_last_page", "libopus", false, -(std::int64_t{1} << 32)},
    {"flac_every_page", "flac", true, -1000},
    {"vorbis_last_page_highest", "libvorbis", false, INT64_MAX},
    {"vorbis_last_page_ten_hours", "libvorbis", false, TEN_HOURS},
    {"opus_last_page_highest", "libopus", false, INT64_MAX},
    {"opus_last_page_ten_hours", "libopus", false, TEN_HOURS},
    {"flac_last_page_highest", "flac", false, INT64_MAX},
    {"flac_last_page_far", "flac", false, std::int64_t{1} << 40},
    {"speex_last_page_highest", "libspeex", false, INT64_MAX, 16000},
    {"speex_last_page_ten_hours", "libspeex", false, TEN_HOURS, 16000},
};

class LyingGranules : public ::testing::TestWithParam<LyingGranuleCase> {};

TEST_P(LyingGranules, give_no_length_rather_than_a_false_one) {
    const LyingGranuleCase& c = GetParam();
    TempFolder folder("tolvex-lying-ogg");
    auto pages = pages_of(read_file(make_audio(folder / "a.ogg", sine_input(440, c.rate, 2), {"-c:a", c.codec})));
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

INSTANTIATE_TEST_SUITE_P(LyingOgg, LyingGranules, ::testing::ValuesIn(LYING_GRANULE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LyingOgg, a_stated_length_is_held_to_the_packets_its_bytes_can_end) {
    constexpr AVCodecID vorbis = AV_CODEC_ID_VORBIS;
    const AVRational samples{1, 44100};
    // 4096 samples a packet at the most, one lacing byte each.
    EXPECT_TRUE(ogg_length_fits(vorbis, 44100, 4096 * 1000, samples, 1000));
    EXPECT_FALSE(ogg_length_fits(vorbis, 44100, 4096 * 1000 + 1, samples, 1000));
    // Counted in ms: 92.870 s is 4,095,567 samples, 92.880 s 4,096,008.
    EXPECT_TRUE(ogg_length_fits(vorbis, 44100, 92'870, AVRational{1, 1000}, 1000));
    EXPECT_FALSE(ogg_length_fits(vorbis, 44100, 92'880, AVRational{1, 1000}, 1000));
    // Past what any count of samples can reach, at the highest rate and time base.
    EXPECT_FALSE(ogg_length_fits(vorbis, 44100, INT64_MAX, AVRational{1, 1000}, UINT64_MAX));
    EXPECT_FALSE(ogg_length_fits(vorbis, INT32_MAX, INT64_MAX, AVRational{INT32_MAX, 1}, UINT64_MAX));
    EXPECT_TRUE(ogg_length_fits(vorbis, 44100, AV_NOPTS_VALUE, samples, 0));
    // Video granules count no samples.
    EXPECT_TRUE(ogg_length_fits(AV_CODEC_ID_THEORA, 0, INT64_MAX, AVRational{1, 25}, 1000));
}

struct RealFileCase {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> output;
    // The pages' length counts the encoder's pre-skip, which plays no time (libopus's 312 samples).
    double pre_skip_ms = 0.0;
};

constexpr double OPUS_PRE_SKIP_MS = 312.0 / 48.0;

const RealFileCase REAL_FILE_CASES[] = {
    {"vorbis", sine_input(440, 44100, 2), {"-c:a", "libvorbis"}},
    {"opus", sine_input(440, 48000, 2), {"-c:a", "libopus"}, OPUS_PRE_SKIP_MS},
    {"flac", sine_input(440, 44100, 2), {"-c:a", "flac"}},
    {"speex", sine_input(440, 16000, 2), {"-c:a", "libspeex"}},
    // The most sound a real file packs in a byte: ten minutes of silence in 120 ms Opus packets at
    // the encoder's lowest rate.
    {"opus_silence_at_the_lowest_rate",
     {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "600"},
     {"-c:a", "libopus", "-b:a", "500", "-frame_duration", "120"},
     OPUS_PRE_SKIP_MS},
};

// The length ffprobe reads from the file's pages, truncated to ms (0 when it reads none).
std::uint64_t ffprobe_ms(const std::filesystem::path& path) {
    const auto out = path.parent_path() / "ffprobe.txt";
    EXPECT_EQ(testing::run_program({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                    "stream=duration_ts,time_base", "-of", "default=nw=1", path.string()},
                                   out),
              0);
    std::uint64_t num = 0, den = 0, ticks = 0;
    std::istringstream lines(read_file(out));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("time_base=")) {
            char slash = 0;
            std::istringstream(line.substr(10)) >> num >> slash >> den;
        } else if (line.starts_with("duration_ts="))
            std::istringstream(line.substr(12)) >> ticks;
    }
    return den == 0 ? 0 : ticks * num * 1000 / den;
}

class RealOgg : public ::testing::TestWithParam<RealFileCase> {};

TEST_P(RealOgg, keeps_the_exact_length_its_pages_state) {
    TempFolder folder("tolvex-lying-ogg");
    const auto path = make_audio(folder / "a.ogg", GetParam().input, GetParam().output);
    auto decoder = Decoder::open(path.string());
    ASSERT_TRUE(decoder) << decoder.error();
    const std::uint64_t stated = ffprobe_ms(path);
    EXPECT_GT(stated, 0u);
    EXPECT_NEAR(static_cast<double>((*decoder)->length().ms()), static_cast<double>(stated) - GetParam().pre_skip_ms,
                1.0);
}

INSTANTIATE_TEST_SUITE_P(LyingOgg, RealOgg, ::testing::ValuesIn(REAL_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A lie told by the second link of a chain: the granule that page `p` of `pages` gets, if any.
struct LyingLinkCase {
    const char* name;
    std::optional<std::int64_t> (*granule)(std::size_t p, std::size_t pages);
};

const LyingLinkCase LYING_LINK_CASES[] = {
    {"negative_granules",
     [](std::size_t p, std::size_t) -> std::optional<std::int64_t> {
         return p >= 2 ? std::optional(-1000 * static_cast<std::int64_t>(p)) : std::nullopt;
     }},
    {"the_highest_last_granule",
     [](std::size_t p, std::size_t pages) -> std::optional<std::int64_t> {
         return p + 1 == pages ? std::optional(INT64_MAX) : std::nullopt;
     }},
    {"a_last_granule_ten_hours_on",
     [](std::size_t p, std::size_t pages) -> std::optional<std::int64_t> {
         return p + 1 == pages ? std::optional(TEN_HOURS) : std::nullopt;
     }},
};

class LyingLink : public ::testing::TestWithParam<LyingLinkCase> {};

TEST_P(LyingLink, is_timed_by_what_plays) {
    TempFolder folder("tolvex-lying-ogg");
    const std::string first =
        read_file(testing::make_chained_vorbis(folder.path())).substr(0, read_file(folder / "link1.ogg").size());
    auto pages = pages_of(read_file(folder / "link2.ogg"));
    std::string bytes = first;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto granule = GetParam().granule(p, pages.size());
        bytes += granule ? repaged(pages[p], std::nullopt, *granule) : pages[p];
    }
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
    EXPECT_GT((*decoder)->length().ms(), 2 * testing::CHAIN_LINK_SECONDS * 1000 * 0.9);
}

INSTANTIATE_TEST_SUITE_P(LyingOgg, LyingLink, ::testing::ValuesIn(LYING_LINK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::audio
