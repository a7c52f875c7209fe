// The two helpers that let the decoder take files as they are found: the rate follower, which brings
// every buffer to the rate the item opened with, and the length that a header only guesses.

#include "audio/native/file_length.h"
#include "audio/native/rate_follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tolvex::audio {
namespace {

// A sine of `frequency` as stereo frames at `rate`, its phase going on from `phase` (left updated).
std::vector<StereoFrame> sine_frames(double frequency, double rate, std::size_t frames, double& phase) {
    std::vector<StereoFrame> out;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(0.5 * std::sin(phase));
        out.push_back({value, value});
        phase += 2 * std::numbers::pi * frequency / rate;
    }
    return out;
}

double crossings_frequency(const std::vector<StereoFrame>& frames, std::size_t from, std::size_t to, double rate) {
    std::size_t crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((frames[i - 1].left < 0.0f) != (frames[i].left < 0.0f))
            ++crossings;
    }
    return static_cast<double>(crossings) / 2.0 * rate / static_cast<double>(to - from);
}

TEST(RateFollower, frames_at_its_rate_pass_unchanged) {
    RateFollower follower(44100);
    double phase = 0;
    const auto frames = sine_frames(440, 44100, 1000, phase);
    EXPECT_TRUE(follower.passes_through(44100));
    std::vector<StereoFrame> out;
    ASSERT_TRUE(follower.append(frames, 44100, out));
    EXPECT_EQ(out, frames);
    follower.flush(out);
    EXPECT_EQ(out.size(), frames.size());
}

TEST(RateFollower, a_change_of_rate_in_the_middle_keeps_the_pitch_without_a_gap_or_a_click) {
    // One unbroken 440 Hz tone whose second half comes at half the rate, in decoder-sized buffers.
    RateFollower follower(44100);
    double phase = 0;
    std::vector<StereoFrame> out;
    for (int i = 0; i < 22; ++i)
        ASSERT_TRUE(follower.append(sine_frames(440, 44100, 1024, phase), 44100, out));
    const std::size_t change = out.size();
    for (int i = 0; i < 22; ++i)
        ASSERT_TRUE(follower.append(sine_frames(440, 22050, 512, phase), 22050, out));
    EXPECT_FALSE(follower.passes_through(44100));
    // Back at the rate it opened with: the resampler's tail comes first, then the frames as they are.
    for (int i = 0; i < 22; ++i)
        ASSERT_TRUE(follower.append(sine_frames(440, 44100, 1024, phase), 44100, out));
    follower.flush(out);
    EXPECT_TRUE(follower.passes_through(44100));

    EXPECT_NEAR(static_cast<double>(out.size()), 3 * 22 * 1024, 64);
    EXPECT_NEAR(crossings_frequency(out, 0, change, 44100), 440, 3);
    EXPECT_NEAR(crossings_frequency(out, change + 1000, change + 21000, 44100), 440, 3);
    EXPECT_NEAR(crossings_frequency(out, out.size() - 20000, out.size(), 44100), 440, 3);
    // No step between neighbouring frames is larger than the tone itself makes (2 pi f / rate of its
    // 0.5 peak), but for the resampler's start-up: a gap or a click would be a jump.
    const double steepest = 0.5 * 2 * std::numbers::pi * 440 / 44100;
    std::size_t jumps = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (std::fabs(out[i].left - out[i - 1].left) > steepest * 1.5) {
            ++jumps;
            ADD_FAILURE() << "a jump of " << out[i].left - out[i - 1].left << " at " << i << " of " << out.size()
                          << ", the change at " << change;
        }
    }
    EXPECT_EQ(jumps, 0u);
}

TEST(RateFollower, a_reset_drops_what_the_resampler_holds) {
    RateFollower follower(48000);
    double phase = 0;
    std::vector<StereoFrame> out;
    ASSERT_TRUE(follower.append(sine_frames(440, 44100, 4410, phase), 44100, out));
    follower.reset();
    EXPECT_TRUE(follower.passes_through(48000));
    const std::size_t before = out.size();
    follower.flush(out);
    EXPECT_EQ(out.size(), before);
}

TEST(RateFollower, refuses_a_rate_beyond_the_decoders_cap) {
    RateFollower follower(44100);
    std::vector<StereoFrame> out;
    const std::vector<StereoFrame> frames(16);
    EXPECT_FALSE(follower.append(frames, 0, out));
    EXPECT_FALSE(follower.append(frames, DECODER_MAX_SAMPLE_RATE + 1, out));
    EXPECT_TRUE(out.empty());
}

// --- The length -----------------------------------------------------------------------------------

struct LengthCase {
    const char* name;
    std::uint64_t header_ms;
    std::uint64_t decoded_ms;   // where the decode stands ...
    std::uint64_t estimate_ms;  // ... and what the bytes read suggest
    std::uint64_t end_ms;       // where the file ends (0: not reached)
    std::uint64_t after_decode_ms;
    std::uint64_t after_end_ms;
};

const LengthCase LENGTH_CASES[] = {
    {"decode_within_the_claim", 5000, 3000, 0, 5000, 5000, 5000},
    {"decode_past_the_claim_takes_the_estimate", 1000, 1200, 4900, 5200, 4900, 5200},
    {"an_estimate_short_of_the_decode_still_leads_it", 1000, 2000, 1500, 0, 2250, 2250},
    {"an_end_within_the_tolerance_keeps_the_claim", 2000, 1000, 0, 1950, 2000, 2000},
    {"an_end_before_the_claim_shortens_it", 31450, 1000, 0, 8045, 31450, 8045},
    {"no_claim_no_length", 0, 3000, 4000, 5000, 0, 0},
};

class FileLengths : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FileLengths, follow_the_decode) {
    const LengthCase& c = GetParam();
    FileLength length(c.header_ms);
    length.decoded_to(c.decoded_ms, c.estimate_ms);
    EXPECT_EQ(length.ms(), c.after_decode_ms);
    EXPECT_FALSE(length.exact());
    if (c.end_ms != 0) {
        length.ends_at(c.end_ms);
        EXPECT_EQ(length.exact(), c.header_ms != 0);
    }
    EXPECT_EQ(length.ms(), c.after_end_ms);
}

INSTANTIATE_TEST_SUITE_P(Decoder, FileLengths, ::testing::ValuesIn(LENGTH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileLength, a_count_holds_until_the_decodes_end_which_holds_for_good) {
    FileLength length(31450);
    EXPECT_TRUE(length.counted(3790));
    EXPECT_TRUE(length.exact());
    EXPECT_FALSE(length.counted(9000));
    EXPECT_FALSE(length.decoded_to(9000, 12000));
    EXPECT_EQ(length.ms(), 3790u);
    // Packets timed at an old rate miscount; what the decode played does not.
    EXPECT_TRUE(length.ends_at(5080));
    EXPECT_FALSE(length.ends_at(7000));
    EXPECT_FALSE(length.counted(7000));
    EXPECT_EQ(length.ms(), 5080u);
}

}  // namespace
}  // namespace tolvex::audio
