/*
 * Checks how append_stereo turns raw decoder samples into stereo float frames. The convert helper
 * lays the same two frames out as one packed plane or as one plane per channel, depending on the
 * format, and returns the frames appended. Most tests run each sample type in both layouts against
 * one expected result, so a mistake in either layout shows. Where a third channel is given, its
 * values must not turn up in the output.
 */
#include "audio/native/sample_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace tolvex::audio {
namespace {

// Two frames of three channels in `format`, each sample given as a double to store in that format;
// returns what append_stereo makes of them.
template <typename T>
std::vector<StereoFrame> convert(AVSampleFormat format, const std::vector<T>& frame0, const std::vector<T>& frame1) {
    // The channel count comes from frame0 alone, so frame1 must hold at least as many samples.
    const int channels = static_cast<int>(frame0.size());
    std::vector<std::vector<std::uint8_t>> storage;
    std::vector<const std::uint8_t*> planes;
    if (av_sample_fmt_is_planar(format)) {
        for (int c = 0; c < channels; ++c) {
            std::vector<std::uint8_t> plane(2 * sizeof(T));
            std::memcpy(plane.data(), &frame0[c], sizeof(T));
            std::memcpy(plane.data() + sizeof(T), &frame1[c], sizeof(T));
            storage.push_back(plane);
        }
    } else {
        std::vector<std::uint8_t> plane(2 * channels * sizeof(T));
        std::memcpy(plane.data(), frame0.data(), channels * sizeof(T));
        // The second frame follows the first without a gap: with three 16-bit channels it starts
        // at byte 6.
        std::memcpy(plane.data() + channels * sizeof(T), frame1.data(), channels * sizeof(T));
        storage.push_back(plane);
    }
    // The pointers must lead into storage, which lives until the conversion is done; the plane
    // filled above is a local that was copied.
    for (const auto& plane : storage)
        planes.push_back(plane.data());
    std::vector<StereoFrame> out;
    EXPECT_TRUE(append_stereo(out, format, planes.data(), channels, 0, 2));
    return out;
}

TEST(SampleConvert, every_integer_format_is_scaled_by_its_width) {
    for (AVSampleFormat f : {AV_SAMPLE_FMT_U8, AV_SAMPLE_FMT_U8P}) {
        // Unsigned bytes are centred on 128: 192 gives 64 / 128 = 0.5, and 255 gives 127 / 128 =
        // 0.9921875.
        EXPECT_EQ(convert<std::uint8_t>(f, {128, 0, 7}, {255, 192, 7}),
                  (std::vector<StereoFrame>{{0.0f, -1.0f}, {0.9921875f, 0.5f}}));
    }
    for (AVSampleFormat f : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P}) {
        // The divisor is 32768, so the lowest value gives exactly -1 and the highest stays just
        // short of 1.
        EXPECT_EQ(convert<std::int16_t>(f, {0x4000, -32768, 7}, {-0x2000, 32767, 7}),
                  (std::vector<StereoFrame>{{0.5f, -1.0f}, {-0.25f, 32767.0f / 32768.0f}}));
    }
    for (AVSampleFormat f : {AV_SAMPLE_FMT_S32, AV_SAMPLE_FMT_S32P}) {
        EXPECT_EQ(
            convert<std::int32_t>(f, {0x40000000, std::numeric_limits<std::int32_t>::min(), 7}, {0, 0x20000000, 7}),
            (std::vector<StereoFrame>{{0.5f, -1.0f}, {0.0f, 0.25f}}));
    }
    for (AVSampleFormat f : {AV_SAMPLE_FMT_S64, AV_SAMPLE_FMT_S64P}) {
        EXPECT_EQ(convert<std::int64_t>(f, {std::int64_t{1} << 62, std::numeric_limits<std::int64_t>::min(), 7},
                                        {0, std::int64_t{1} << 61, 7}),
                  (std::vector<StereoFrame>{{0.5f, -1.0f}, {0.0f, 0.25f}}));
    }
}

TEST(SampleConvert, floats_pass_and_values_that_are_not_numbers_become_silence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (AVSampleFormat f : {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP}) {
        // Finite values beyond full scale pass unclamped, as -1.5 does; NaN and infinity become 0.
        EXPECT_EQ(convert<float>(f, {0.25f, -1.5f, 9.0f}, {nan, -inf, 9.0f}),
                  (std::vector<StereoFrame>{{0.25f, -1.5f}, {0.0f, 0.0f}}));
    }
    for (AVSampleFormat f : {AV_SAMPLE_FMT_DBL, AV_SAMPLE_FMT_DBLP}) {
        // 1e300 is finite as a double but too large for a float, so testing only the double for
        // infinity would let it through.
        EXPECT_EQ(convert<double>(f, {0.25, -0.75, 9.0}, {1e300, 0.1, 9.0}),
                  (std::vector<StereoFrame>{{0.25f, -0.75f}, {0.0f, 0.1f}}));
    }
}

TEST(SampleConvert, one_channel_plays_on_both_sides) {
    for (AVSampleFormat f : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P})
        EXPECT_EQ(convert<std::int16_t>(f, {0x4000}, {-0x4000}),
                  (std::vector<StereoFrame>{{0.5f, 0.5f}, {-0.5f, -0.5f}}));
}

TEST(SampleConvert, starts_at_the_asked_frame_and_refuses_what_it_cannot_read) {
    const std::int16_t packed[] = {1, 2, 0x4000, -0x4000};
    const auto* plane = reinterpret_cast<const std::uint8_t*>(packed);
    std::vector<StereoFrame> out;
    // Starts at frame 1, so the samples 1 and 2 of frame 0 are passed over.
    ASSERT_TRUE(append_stereo(out, AV_SAMPLE_FMT_S16, &plane, 2, 1, 1));
    EXPECT_EQ(out, (std::vector<StereoFrame>{{0.5f, -0.5f}}));
    EXPECT_FALSE(append_stereo(out, AV_SAMPLE_FMT_NONE, &plane, 2, 0, 1));
    EXPECT_FALSE(append_stereo(out, AV_SAMPLE_FMT_S16, &plane, 0, 0, 1));
    // Both refused calls, for an unknown format and for no channels, leave the frame already in
    // the output alone and add nothing.
    EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace tolvex::audio
