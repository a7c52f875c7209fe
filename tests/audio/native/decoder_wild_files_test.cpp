// The decoder on files as they are found: chained Ogg files whose second link has another rate and
// layout, a FLAC whose header claims a fifth of its length, a VBR MP3 without its length frame. The
// frames all come at the rate the file opened with, seeks land in any link, and the length is
// corrected to what the decode or a count of the file shows.

#include "audio/audio_fixtures.h"
#include "audio/native/decoder.h"
#include "audio/wild_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace tolvex::audio {
namespace {

using testing::channel_of;
using testing::zero_crossing_frequency;

struct Decoded {
    std::vector<float> left;
    std::uint64_t first_position = 0;
    Decoder::Status end = Decoder::Status::Frames;
};

// Decodes to the end from where the decoder stands; `idle` slices of idle work go in before each packet.
Decoded decode_to_end(Decoder& decoder, bool idle = false) {
    Decoded out;
    bool first = true;
    for (;;) {
        if (idle && decoder.has_idle_work())
            decoder.do_idle_work();
        const Decoder::Step step = decoder.decode_next();
        if (step.status != Decoder::Status::Frames) {
            out.end = step.status;
            return out;
        }
        if (first)
            out.first_position = decoder.first_position();
        first = false;
        for (const StereoFrame& frame : decoder.frames())
            out.left.push_back(frame.left);
    }
}

std::unique_ptr<Decoder> open_wild(const std::filesystem::path& path) {
    auto decoder = Decoder::open(path.string());
    EXPECT_TRUE(decoder.has_value()) << path << ": " << (decoder ? "" : decoder.error().message);
    return decoder ? std::move(*decoder) : nullptr;
}

// The tone of `seconds` of `samples` (at `rate`) from `from` seconds on, a little inside either edge.
double tone_at(const std::vector<float>& samples, double rate, double from, double seconds) {
    const auto begin = static_cast<std::size_t>((from + 0.1) * rate);
    const auto end = std::min(samples.size(), static_cast<std::size_t>((from + seconds - 0.1) * rate));
    if (begin >= end)
        return 0.0;
    return zero_crossing_frequency(
        std::vector<float>(samples.begin() + static_cast<long>(begin), samples.begin() + static_cast<long>(end)), rate);
}

void expect_near_share(std::uint64_t ms, double seconds, double share) {
    EXPECT_NEAR(static_cast<double>(ms), seconds * 1000, seconds * 1000 * share) << ms << " ms";
}

// --- Chained Ogg ----------------------------------------------------------------------------------

struct ChainCase {
    const char* name;
    std::filesystem::path (*make)(const std::filesystem::path&);
    std::uint32_t rate;
};

const ChainCase CHAIN_CASES[] = {
    {"vorbis_44k_stereo_then_22k_mono", testing::make_chained_vorbis, 44100},
    {"opus_stereo_then_mono", testing::make_chained_opus, 48000},
};

class ChainedOgg : public ::testing::TestWithParam<ChainCase> {
protected:
    tolvex::testing::TempFolder m_folder{"tolvex-chained"};
};

TEST_P(ChainedOgg, plays_both_links_at_their_pitch_in_the_files_own_time) {
    const ChainCase& c = GetParam();
    auto decoder = open_wild(c.make(m_folder.path()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->format().sample_rate, c.rate);
    EXPECT_EQ(decoder->format().channels, 2u);

    const Decoded all = decode_to_end(*decoder);
    EXPECT_EQ(all.end, Decoder::Status::EndOfFile);
    const double rate = c.rate;
    EXPECT_NEAR(static_cast<double>(all.left.size()) / rate, 2 * testing::CHAIN_LINK_SECONDS, 0.02);
    EXPECT_NEAR(tone_at(all.left, rate, 0, testing::CHAIN_LINK_SECONDS), testing::CHAIN_FIRST_TONE, 3);
    EXPECT_NEAR(tone_at(all.left, rate, testing::CHAIN_LINK_SECONDS, testing::CHAIN_LINK_SECONDS),
                testing::CHAIN_SECOND_TONE, 3);
    EXPECT_NEAR(static_cast<double>(decoder->next_position()) / rate, 2 * testing::CHAIN_LINK_SECONDS, 0.02);
    // The decode went through the file: its length is known, whatever the first link said.
    EXPECT_TRUE(decoder->length().exact());
    expect_near_share(decoder->length().ms(), 2 * testing::CHAIN_LINK_SECONDS, 0.01);
}

TEST_P(ChainedOgg, seeks_land_in_either_link_and_read_on_across_the_next) {
    const ChainCase& c = GetParam();
    auto decoder = open_wild(c.make(m_folder.path()));
    ASSERT_TRUE(decoder);
    const double rate = c.rate;
    for (const std::uint64_t ms : {2500u, 1000u, 3700u, 2400u}) {
        ASSERT_TRUE(decoder->seek(ms).has_value()) << ms;
        const Decoded rest = decode_to_end(*decoder);
        EXPECT_EQ(rest.end, Decoder::Status::EndOfFile) << ms;
        EXPECT_EQ(rest.first_position, ms * c.rate / 1000) << ms;
        // Everything from the target to the end, in both links.
        EXPECT_NEAR(static_cast<double>(rest.left.size()) / rate, 2 * testing::CHAIN_LINK_SECONDS - ms / 1000.0, 0.03)
            << ms;
        const double second_link_from = std::max(0.0, testing::CHAIN_LINK_SECONDS - ms / 1000.0);
        EXPECT_NEAR(tone_at(rest.left, rate, second_link_from, 1.0), testing::CHAIN_SECOND_TONE, 3) << ms;
    }
}

TEST_P(ChainedOgg, idle_work_times_every_link_before_the_decode_gets_there) {
    auto decoder = open_wild(GetParam().make(m_folder.path()));
    ASSERT_TRUE(decoder);
    EXPECT_FALSE(decoder->length().exact());
    while (decoder->has_idle_work())
        decoder->do_idle_work();
    EXPECT_TRUE(decoder->length().exact());
    expect_near_share(decoder->length().ms(), 2 * testing::CHAIN_LINK_SECONDS, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Decoder, ChainedOgg, ::testing::ValuesIn(CHAIN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RateChange, an_adts_stream_that_halves_its_rate_keeps_its_pitch_and_counts_what_plays) {
    tolvex::testing::TempFolder folder("tolvex-adts");
    auto decoder = open_wild(testing::make_adts_halving_its_rate(folder.path()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->format().sample_rate, 44100u);
    // Its packets are all timed at the first rate: counting them misses a quarter of the stream.
    while (decoder->has_idle_work())
        decoder->do_idle_work();
    const Decoded all = decode_to_end(*decoder);
    EXPECT_EQ(all.end, Decoder::Status::EndOfFile);
    const double seconds = 2 * testing::CHAIN_LINK_SECONDS;
    EXPECT_NEAR(static_cast<double>(all.left.size()) / 44100, seconds, 0.1);
    EXPECT_NEAR(tone_at(all.left, 44100, 0, testing::CHAIN_LINK_SECONDS), testing::CHAIN_FIRST_TONE, 3);
    EXPECT_NEAR(tone_at(all.left, 44100, testing::CHAIN_LINK_SECONDS + 0.1, testing::CHAIN_LINK_SECONDS - 0.1),
                testing::CHAIN_SECOND_TONE, 3);
    EXPECT_NEAR(static_cast<double>(decoder->next_position()) / 44100, seconds, 0.1);
    EXPECT_TRUE(decoder->length().exact());
    expect_near_share(decoder->length().ms(), seconds, 0.03);
}

TEST(ChainedOggLinks, a_link_without_sound_is_passed_over_for_the_next) {
    // 1 s of 440 Hz, half a second of picture alone, 1 s of 660 Hz.
    tolvex::testing::TempFolder folder("tolvex-chained");
    const auto first =
        testing::make_audio(folder / "first.ogg", testing::sine_input(440, 44100, 1), {"-c:a", "libvorbis"});
    const auto picture =
        testing::make_audio(folder / "picture.ogv", {"-f", "lavfi", "-i", "testsrc=duration=0.5:size=64x48:rate=10"},
                            {"-c:v", "libtheora", "-an"});
    const auto last =
        testing::make_audio(folder / "last.ogg", testing::sine_input(660, 44100, 1), {"-c:a", "libvorbis"});
    tolvex::testing::write_file(
        folder / "chain.ogg",
        tolvex::testing::read_file(first) + tolvex::testing::read_file(picture) + tolvex::testing::read_file(last));
    auto decoder = open_wild(folder / "chain.ogg");
    ASSERT_TRUE(decoder);
    const Decoded decoded = decode_to_end(*decoder, true);
    EXPECT_EQ(decoded.end, Decoder::Status::EndOfFile);
    ASSERT_NEAR(static_cast<double>(decoded.left.size()), 2 * 44100.0, 4096.0);
    EXPECT_NEAR(tone_at(decoded.left, 44100, 0, 1), 440, 5);
    EXPECT_NEAR(tone_at(decoded.left, 44100, 1, 1), 660, 5);
    EXPECT_NEAR(static_cast<double>(decoder->length().ms()), 2000.0, 100.0);
}

// --- Lengths that headers get wrong ---------------------------------------------------------------

TEST(LyingHeaders, a_flac_claiming_a_fifth_grows_to_its_length_as_it_decodes) {
    tolvex::testing::TempFolder folder("tolvex-lying");
    auto decoder = open_wild(testing::make_flac_claiming_a_fifth(folder.path()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->format().duration_ms, 1000u);
    // Once the decode is past the claim, the bytes read so far put the length near the truth.
    while (decoder->next_position() < 2 * 44100)
        ASSERT_EQ(decoder->decode_next().status, Decoder::Status::Frames);
    EXPECT_FALSE(decoder->length().exact());
    expect_near_share(decoder->length().ms(), testing::SHORT_CLAIM_SECONDS, 0.1);
    EXPECT_EQ(decode_to_end(*decoder).end, Decoder::Status::EndOfFile);
    EXPECT_TRUE(decoder->length().exact());
    expect_near_share(decoder->length().ms(), testing::SHORT_CLAIM_SECONDS, 0.03);
}

TEST(LyingHeaders, a_seek_past_a_flacs_claimed_end_lands) {
    tolvex::testing::TempFolder folder("tolvex-lying");
    const auto path = testing::make_flac_claiming_a_fifth(folder.path());
    const auto reference = channel_of(testing::ffmpeg_decode(path), 0);
    auto decoder = open_wild(path);
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->seek(2500).has_value());
    const Decoded rest = decode_to_end(*decoder);
    EXPECT_EQ(rest.first_position, 2500u * 44100 / 1000);
    ASSERT_EQ(rest.left.size(), reference.size() - 2500 * 44100 / 1000);
    EXPECT_TRUE(std::equal(rest.left.begin(), rest.left.end(), reference.begin() + 2500 * 44100 / 1000));
    // The decode from the seek reached the end: the length is what it found.
    EXPECT_TRUE(decoder->length().exact());
    expect_near_share(decoder->length().ms(), testing::SHORT_CLAIM_SECONDS, 0.03);
}

TEST(LyingHeaders, a_vbr_mp3_without_its_length_frame_is_counted_in_idle_time) {
    tolvex::testing::TempFolder folder("tolvex-lying");
    auto decoder = open_wild(testing::make_vbr_mp3_without_length_frame(folder.path()));
    ASSERT_TRUE(decoder);
    // The first frame's bit rate is that of the silence.
    EXPECT_GT(decoder->format().duration_ms, 2 * testing::VBR_SECONDS * 1000);
    ASSERT_TRUE(decoder->has_idle_work());
    while (decoder->has_idle_work())
        decoder->do_idle_work();
    EXPECT_TRUE(decoder->length().exact());
    expect_near_share(decoder->length().ms(), testing::VBR_SECONDS, 0.1);
    EXPECT_EQ(decoder->kbps(), std::filesystem::file_size(folder / "vbr.mp3") * 8 / decoder->length().ms());
}

TEST(LyingHeaders, a_vbr_mp3_decoded_to_its_end_gets_its_length_from_the_decode) {
    tolvex::testing::TempFolder folder("tolvex-lying");
    auto decoder = open_wild(testing::make_vbr_mp3_without_length_frame(folder.path()));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decode_to_end(*decoder).end, Decoder::Status::EndOfFile);
    EXPECT_TRUE(decoder->length().exact());
    EXPECT_FALSE(decoder->has_idle_work());
    expect_near_share(decoder->length().ms(), testing::VBR_SECONDS, 0.1);
}

TEST(LyingHeaders, a_header_that_tells_the_truth_is_left_as_it_is) {
    tolvex::testing::TempFolder folder("tolvex-lying");
    auto decoder =
        open_wild(testing::make_audio(folder / "a.mp3", testing::sine_input(440, 44100, 2), {"-b:a", "128k"}));
    ASSERT_TRUE(decoder);
    const std::uint64_t claimed = decoder->format().duration_ms;
    EXPECT_FALSE(decoder->has_idle_work());
    EXPECT_EQ(decode_to_end(*decoder).end, Decoder::Status::EndOfFile);
    EXPECT_TRUE(decoder->length().exact());
    EXPECT_EQ(decoder->length().ms(), claimed);
}

}  // namespace
}  // namespace tolvex::audio
