/*
 * Builds small audio files with FFmpeg, decodes them through Decoder and compares format, length
 * and samples with known values or with FFmpeg's own decode. Frames are taken by calling
 * decode_next until it stops giving them; each successful step leaves its stereo frames and their
 * position in the decoder. Whatever the file's channel count, the output has two channels, so
 * sample counts here are twice the frame counts. Seek tests move the decoder and then read on to
 * the end, which checks both the landing point and everything after it.
 */
#include "audio/native/decoder.h"

#include "audio/audio_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace tolvex::audio {
namespace {

using testing::channel_of;
using testing::ffmpeg_decode;
using testing::make_audio;
using testing::peak_frequency;
using testing::sine_input;

// Everything the decoder gives from where it stands, as interleaved stereo.
std::vector<float> decode_all(Decoder& decoder, std::uint64_t* first_position = nullptr) {
    std::vector<float> out;
    bool first = true;
    for (;;) {
        const Decoder::Step step = decoder.decode_next();
        if (step.status != Decoder::Status::Frames) {
            EXPECT_EQ(step.status, Decoder::Status::EndOfFile) << step.error;
            return out;
        }
        // The position is read after the first successful step, as it belongs to the frames just
        // decoded. If the end comes at once, the caller's value stays as it was.
        if (first && first_position)
            *first_position = decoder.first_position();
        first = false;
        for (const StereoFrame& frame : decoder.frames()) {
            out.push_back(frame.left);
            out.push_back(frame.right);
        }
    }
}

// Reports a failure without stopping, because gtest's ASSERT macros cannot be used in a function
// that returns a value. Callers must check for null themselves.
std::unique_ptr<Decoder> open_or_fail(const std::filesystem::path& path) {
    auto decoder = Decoder::open(path.string());
    EXPECT_TRUE(decoder.has_value()) << path << ": " << (decoder ? "" : decoder.error().message);
    return decoder ? std::move(*decoder) : nullptr;
}

// Both vectors must hold at least `count` samples; callers assert equal sizes first.
float max_difference(const std::vector<float>& a, const std::vector<float>& b, std::size_t count) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// --- The published format, and samples equal to FFmpeg's own decode ------------------------------

struct FormatCase {
    const char* name;
    const char* file;
    std::vector<std::string> input;
    std::vector<std::string> output;
    std::uint32_t channels;
    std::uint32_t rate;
    // A range, since lossy codecs and some containers add padding or round their times; the
    // uncompressed and FLAC files made here state exactly 2000 ms.
    std::uint64_t min_duration_ms;
    std::uint64_t max_duration_ms;
    float tolerance;  // against FFmpeg's own decode
};

// FFmpeg's sine source is mono, so the -ac behind the input sets how many channels the written
// file has.
std::vector<std::string> tone(int rate, const char* layout) {
    return {"-f",  "lavfi", "-i", std::string("sine=frequency=440:sample_rate=") + std::to_string(rate) + ":duration=2",
            "-ac", layout};
}

// Tolerance 0 asks for bit-identical samples. The Vorbis, Opus and AAC cases allow 1e-6.
const FormatCase FORMAT_CASES[] = {
    {"wav_stereo", "a.wav", tone(44100, "2"), {}, 2, 44100, 2000, 2000, 0.0f},
    {"flac_stereo", "a.flac", tone(44100, "2"), {}, 2, 44100, 2000, 2000, 0.0f},
    {"mp3_stereo", "a.mp3", tone(44100, "2"), {"-b:a", "128k"}, 2, 44100, 1990, 2060, 0.0f},
    {"ogg_vorbis", "a.ogg", tone(44100, "2"), {"-c:a", "libvorbis"}, 2, 44100, 1990, 2010, 1e-6f},
    {"opus_at_48k", "a.opus", tone(48000, "2"), {"-c:a", "libopus"}, 2, 48000, 1990, 2030, 1e-6f},
    {"m4a_aac", "a.m4a", tone(44100, "2"), {"-c:a", "aac"}, 2, 44100, 1990, 2060, 1e-6f},
    // Matroska and WebM give the length for the file, not for its stream.
    {"mka_opus", "opus.mka", tone(48000, "2"), {"-c:a", "libopus"}, 2, 48000, 1990, 2030, 1e-6f},
    {"mka_vorbis", "vorbis.mka", tone(44100, "2"), {"-c:a", "libvorbis"}, 2, 44100, 1990, 2030, 1e-6f},
    {"mka_flac", "flac.mka", tone(44100, "2"), {"-c:a", "flac"}, 2, 44100, 1990, 2030, 0.0f},
    {"webm_opus", "a.webm", tone(48000, "2"), {"-c:a", "libopus"}, 2, 48000, 1990, 2030, 1e-6f},
    {"wav_mono", "mono.wav", tone(22050, "1"), {}, 1, 22050, 2000, 2000, 0.0f},
    {"flac_5_1", "surround.flac", tone(48000, "6"), {}, 6, 48000, 2000, 2000, 0.0f},
};

class PublishedFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PublishedFormat, matches_the_file_and_decodes_like_ffmpeg) {
    const FormatCase& c = GetParam();
    tolvex::testing::TempFolder folder("tolvex-audio");
    const auto path = make_audio(folder / c.file, c.input, c.output);
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);

    const StreamFormat& format = decoder->format();
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.sample_rate, c.rate);
    EXPECT_GE(format.duration_ms, c.min_duration_ms);
    EXPECT_LE(format.duration_ms, c.max_duration_ms);
    // Bits per millisecond are kilobits per second, rounded down. For the stereo WAV, 2 s hold
    // 352800 bytes of samples, and 352800 x 8 / 2000 gives 1411. The whole file size can be used
    // because these files carry no cover.
    EXPECT_EQ(format.kbps, std::filesystem::file_size(path) * 8 / format.duration_ms);

    const std::vector<float> ours = decode_all(*decoder);
    // The decoder gives a mono file on both sides, so the reference has to come in the same
    // two-channel shape for the sizes to match.
    const std::vector<float> reference = ffmpeg_decode(path, 0, c.channels == 1);
    ASSERT_EQ(ours.size(), reference.size());
    EXPECT_LE(max_difference(ours, reference, ours.size()), c.tolerance);
    // The decode to the end leaves a length that is known for good, near the one stated.
    EXPECT_TRUE(decoder->length().exact());
    EXPECT_GE(decoder->length().ms(), c.min_duration_ms);
    EXPECT_LE(decoder->length().ms(), c.max_duration_ms);
}

// A cover in the tags is no sound: 2 s of 128 kbps MP3 with a picture of about 2 MB is 128 kbps, not 8 Mbps.
TEST(Decoder, a_large_cover_does_not_count_in_the_bit_rate) {
    tolvex::testing::TempFolder folder("tolvex-audio");
    const auto picture =
        make_audio(folder / "cover.bmp", {"-f", "lavfi", "-i", "color=c=red:s=1000x700"}, {"-frames:v", "1"});
    // 1000 x 700 pixels at three bytes each make 2.1 million bytes. The copy codec below keeps the
    // picture uncompressed, while the sound itself takes only about 32000 bytes.
    ASSERT_GT(std::filesystem::file_size(picture), 2'000'000u);
    std::vector<std::string> input = tone(44100, "2");
    input.insert(input.end(), {"-i", picture.string(), "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v",
                               "attached_pic", "-id3v2_version", "3"});
    const auto path = make_audio(folder / "covered.mp3", input, {"-c:a", "libmp3lame", "-b:a", "128k"});
    // Makes sure the picture really went into the file; without it the bit rate check would pass
    // for any method.
    ASSERT_GT(std::filesystem::file_size(path), 2'000'000u);
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    EXPECT_NEAR(decoder->format().duration_ms, 2000.0, 60.0);
    EXPECT_NEAR(decoder->format().kbps, 128.0, 8.0);
}

INSTANTIATE_TEST_SUITE_P(Decoder, PublishedFormat, ::testing::ValuesIn(FORMAT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Channels ----------------------------------------------------------------------------------

TEST(Decoder, plays_a_mono_file_on_both_sides) {
    tolvex::testing::TempFolder folder("tolvex-audio");
    const auto path = make_audio(folder / "mono.flac", sine_input(440, 44100, 1), {"-ac", "1"});
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    const auto samples = decode_all(*decoder);
    // One second of 44100 frames, each with two samples although the file has one channel.
    ASSERT_EQ(samples.size(), 2u * 44100u);
    EXPECT_EQ(channel_of(samples, 0), channel_of(samples, 1));
    EXPECT_NEAR(peak_frequency(channel_of(samples, 0), 44100), 440, 1);
}

TEST(Decoder, plays_the_first_two_channels_of_a_5_1_file) {
    tolvex::testing::TempFolder folder("tolvex-audio");
    // Each of the six channels carries its own tone: 300, 500, 700, ... Hz.
    const auto path =
        make_audio(folder / "surround.flac",
                   {"-f", "lavfi", "-i",
                    "aevalsrc=0.5*sin(2*PI*300*t)|0.5*sin(2*PI*500*t)|0.5*sin(2*PI*700*t)|0.5*sin(2*PI*900*t)|"
                    "0.5*sin(2*PI*1100*t)|0.5*sin(2*PI*1300*t):s=48000:d=1:c=5.1"},
                   {"-sample_fmt", "s16"});
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->format().channels, 6u);
    const auto samples = decode_all(*decoder);
    // The two peaks show that the first two channels were taken and in which order. A faint mix of
    // the others would not move a peak, so the exact comparison below looks for that.
    EXPECT_NEAR(peak_frequency(channel_of(samples, 0), 48000), 300, 2);
    EXPECT_NEAR(peak_frequency(channel_of(samples, 1), 48000), 500, 2);
    const auto reference = ffmpeg_decode(path);
    ASSERT_EQ(samples.size(), reference.size());
    EXPECT_EQ(max_difference(samples, reference, samples.size()), 0.0f);
}

// --- Sample values through real files ----------------------------------------------------------

struct ValueCase {
    const char* name;
    const char* raw_format;  // ffmpeg's name of the raw input
    const char* codec;
    // In the byte order of the raw format, left sample first.
    std::vector<unsigned char> bytes;  // one stereo frame
    float left;
    float right;
};

// Whole-number samples are divided by half their range: 0x4000 is 16384, and 16384 / 32768 = 0.5.
// Unsigned 8-bit samples are centred on 128 first, so 128 becomes 0 and 0 becomes -1. The chosen
// values are exact in a float, which lets the test compare without a tolerance.
const ValueCase VALUE_CASES[] = {
    {"s16_0x4000_is_one_half", "s16le", "pcm_s16le", {0x00, 0x40, 0x00, 0xc0}, 0.5f, -0.5f},
    {"u8_128_is_zero", "u8", "pcm_u8", {128, 0}, 0.0f, -1.0f},
    {"s24_0x400000_is_one_half", "s24le", "pcm_s24le", {0x00, 0x00, 0x40, 0xff, 0xff, 0xff}, 0.5f, -1.0f / 8388608.0f},
    {"s32_full_negative_is_minus_one", "s32le", "pcm_s32le", {0, 0, 0, 0x80, 0, 0, 0, 0x20}, -1.0f, 0.25f},
    {"f32_taken_as_it_is", "f32le", "pcm_f32le", {0, 0, 0x80, 0x3e, 0, 0, 0x40, 0xbf}, 0.25f, -0.75f},
    {"f64_narrowed", "f64le", "pcm_f64le", {0, 0, 0, 0, 0, 0, 0xd0, 0x3f, 0, 0, 0, 0, 0, 0, 0xf0, 0xbf}, 0.25f, -1.0f},
};

class SampleValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SampleValues, become_the_expected_floats) {
    const ValueCase& c = GetParam();
    tolvex::testing::TempFolder folder("tolvex-audio");
    std::string raw;
    // Repeats the frame so that the samples checked lie in the middle of the file, away from
    // either end.
    for (int i = 0; i < 1000; ++i)
        raw.append(c.bytes.begin(), c.bytes.end());
    tolvex::testing::write_file(folder / "in.raw", raw);
    // Raw input has no header, so format, rate and channel count must be given before the -i they
    // describe. The output codec matches the raw format, which keeps the sample values unchanged
    // on the way.
    const auto path = make_audio(folder / "values.wav",
                                 {"-f", c.raw_format, "-ar", "8000", "-ac", "2", "-i", (folder / "in.raw").string()},
                                 {"-c:a", c.codec});
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    const auto samples = decode_all(*decoder);
    ASSERT_EQ(samples.size(), 2000u);
    // Interleaved stereo puts the left side at even indices: 500 and 501 are the two sides of
    // frame 250.
    EXPECT_EQ(samples[500], c.left);
    EXPECT_EQ(samples[501], c.right);
}

INSTANTIATE_TEST_SUITE_P(Decoder, SampleValues, ::testing::ValuesIn(VALUE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Seeking -----------------------------------------------------------------------------------

struct SeekCase {
    const char* name;
    const char* file;
    std::vector<std::string> output;
};

// WAV and FLAC keep the samples unchanged, while an MP3 frame can depend on data from earlier
// ones, so exact samples after a seek are harder to reach there.
const SeekCase SEEK_CASES[] = {
    {"wav", "sweep.wav", {}},
    {"flac", "sweep.flac", {}},
    {"mp3_through_its_fine_time_base", "sweep.mp3", {"-b:a", "192k"}},
};

class ExactSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(ExactSeek, lands_on_the_asked_frame) {
    tolvex::testing::TempFolder folder("tolvex-audio");
    // A rising sweep: no two moments look alike, so a frame off shows.
    const auto path = make_audio(
        folder / GetParam().file,
        {"-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*(200+400*t)*t)|0.8*sin(2*PI*(300+300*t)*t):s=44100:d=3"},
        GetParam().output);
    const auto reference = ffmpeg_decode(path);
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    // Each pass decodes to the end, so every seek after the first one starts from the end of the
    // file and goes back. 40 ms lies near the start, and 2990 ms leaves only 441 frames.
    for (const std::uint64_t ms : {1234u, 2500u, 40u, 2990u}) {
        ASSERT_TRUE(decoder->seek(ms).has_value());
        std::uint64_t position = 0;
        const auto samples = decode_all(*decoder, &position);
        // The target is rounded down to a whole frame: 1234 ms is 54419.4 frames, so 54419.
        const std::uint64_t target = ms * 44100 / 1000;
        EXPECT_EQ(position, target) << ms << " ms";
        // The reference holds two samples per frame, hence twice the target. The count shows that
        // nothing is lost or added at the end either.
        ASSERT_EQ(samples.size(), reference.size() - 2 * target) << ms << " ms";
        EXPECT_EQ(max_difference(samples, std::vector<float>(reference.begin() + 2 * target, reference.end()),
                                 samples.size()),
                  0.0f)
            << ms << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Decoder, ExactSeek, ::testing::ValuesIn(SEEK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decoder, decodes_again_after_the_end_when_sought_back) {
    tolvex::testing::TempFolder folder("tolvex-audio");
    const auto path = make_audio(folder / "a.flac", sine_input(440, 44100, 1));
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    decode_all(*decoder);
    // The seek must also clear the end reached before, or the decode would stop at once. 500 ms of
    // the one second remain, which is 22050 frames.
    ASSERT_TRUE(decoder->seek(500).has_value());
    EXPECT_EQ(decode_all(*decoder).size(), 2u * 22050u);
}

TEST(Decoder, a_seek_past_the_end_ends_at_once) {
    tolvex::testing::TempFolder folder("tolvex-audio");
    const auto path = make_audio(folder / "a.wav", sine_input(440, 44100, 1));
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    // The file lasts one second. The seek itself succeeds, and the end is reported by the next
    // decode step as a normal end and not as an error.
    ASSERT_TRUE(decoder->seek(5000).has_value());
    EXPECT_EQ(decoder->decode_next().status, Decoder::Status::EndOfFile);
}

// The file holds a video and an audio stream, so the decoder has to pick its stream by kind.
TEST(Decoder, a_video_file_plays_its_audio_stream) {
    tolvex::testing::TempFolder folder("tolvex-audio");
    const auto path = make_audio(folder / "clip.mp4",
                                 {"-f", "lavfi", "-i", "color=c=black:s=64x64:d=1", "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=44100:d=1"},
                                 {"-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
    auto decoder = open_or_fail(path);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->format().sample_rate, 44100u);
    // A loose bound below the 44100 frames of one second, since AAC works in whole blocks and
    // -shortest may cut the sound a little.
    EXPECT_GT(decode_all(*decoder).size(), 2u * 40000u);
}

}  // namespace
}  // namespace tolvex::audio
