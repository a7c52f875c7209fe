// The stream player's decoder on a stream that changes its format on the air: a chained Ogg stream
// whose second link has half the rate and one channel, read in one go as a server sends it. Every
// buffer comes at the rate the stream opened with, so the output plays on with the device it opened.

#include "audio/stream/stream_decoder.h"

#include "audio/audio_fixtures.h"
#include "audio/native/media_input.h"
#include "audio/wild_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
}

namespace tolvex::audio {
namespace {

TEST(StreamDecoder, a_change_of_rate_on_the_air_keeps_the_streams_rate_and_pitch) {
    tolvex::testing::TempFolder folder("tolvex-stream-decoder");
    auto input = MediaInput::open(testing::make_chained_vorbis(folder.path()).string(), nullptr);
    ASSERT_TRUE(input) << input.error();
    auto decoder = StreamDecoder::open((*input)->format());
    ASSERT_TRUE(decoder) << decoder.error();
    ASSERT_EQ((*decoder)->sample_rate(), 44100u);

    std::vector<float> left;
    std::vector<std::uint32_t> rates;
    const FrameSink sink = [&](std::uint32_t rate, std::span<const StereoFrame> frames) {
        rates.push_back(rate);
        for (const StereoFrame& frame : frames)
            left.push_back(frame.left);
        return true;
    };
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame((*input)->format(), packet) >= 0) {
        ASSERT_TRUE((*decoder)->decode(*packet, sink).has_value());
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    ASSERT_TRUE((*decoder)->drain(sink).has_value());

    EXPECT_TRUE(std::ranges::all_of(rates, [](std::uint32_t rate) { return rate == 44100; }));
    EXPECT_NEAR(static_cast<double>(left.size()) / 44100, 2 * testing::CHAIN_LINK_SECONDS, 0.02);
    const auto second_link = std::vector<float>(left.end() - 2 * 44100, left.end() - 4410);
    EXPECT_NEAR(testing::zero_crossing_frequency(second_link, 44100), testing::CHAIN_SECOND_TONE, 3);
    const auto first_link = std::vector<float>(left.begin() + 4410, left.begin() + 2 * 44100);
    EXPECT_NEAR(testing::zero_crossing_frequency(first_link, 44100), testing::CHAIN_FIRST_TONE, 3);
}

}  // namespace
}  // namespace tolvex::audio
