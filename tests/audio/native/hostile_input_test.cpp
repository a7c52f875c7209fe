// Files and paths that must not play, or must not play more than they are: each fails with its error
// text, marks the item finished and never opens a device; paths are never read as FFmpeg protocols;
// damaged files decode what they can without crashing. These run under the sanitizers as well.

#include "audio/audio_fixtures.h"
#include "audio/native/audio_shared.h"
#include "audio/native/decoder.h"
#include "audio/native/engine_slot.h"
#include "audio/native/event_recorder.h"
#include "audio/wild_files.h"
#include "framework/log/log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tolvex::audio {
namespace {

using testing::EventRecorder;
using testing::make_audio;
using testing::sine_input;
using tolvex::testing::TempFolder;
using tolvex::testing::write_file;

// A WAV header written by hand, with whatever values a test wants to lie about.
std::string wav_bytes(std::uint32_t rate, std::uint16_t channels, std::uint32_t data_size, std::size_t data_bytes) {
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const std::uint16_t block = static_cast<std::uint16_t>(channels * 2);
    std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(16);
    std::string body =
        "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(data_size) + std::string(data_bytes, '\x01');
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string read_bytes(const std::filesystem::path& path) {
    return tolvex::testing::read_file(path);
}

struct BadInput {
    const char* name;
    std::function<std::string(const TempFolder&)> make;  // returns the path handed to the engine
    const char* error;
    AudioErrorKind kind;
};

const BadInput BAD_INPUTS[] = {
    {"a_missing_file", [](const TempFolder& f) { return (f / "missing.mp3").string(); }, "No such file or directory",
     AudioErrorKind::Missing},
    {"a_text_file_named_mp3",
     [](const TempFolder& f) {
         std::string text;
         for (int i = 0; i < 200; ++i)
             text += "these are the lyrics, not the song\n";
         write_file(f / "song.mp3", text);
         return (f / "song.mp3").string();
     },
     "Invalid argument", AudioErrorKind::NotAudio},
    {"a_truncated_flac",
     [](const TempFolder& f) {
         const auto full = make_audio(f / "full.flac", sine_input(440, 44100, 1));
         write_file(f / "cut.flac", read_bytes(full).substr(0, 40));
         return (f / "cut.flac").string();
     },
     "Input/output error", AudioErrorKind::Unreadable},
    {"a_folder",
     [](const TempFolder& f) {
         std::filesystem::create_directory(f / "album.flac");
         return (f / "album.flac").string();
     },
     "not a regular file", AudioErrorKind::Unreadable},
    {"a_fifo",
     [](const TempFolder& f) {
         ::mkfifo((f / "pipe.wav").c_str(), 0600);
         return (f / "pipe.wav").string();
     },
     "not a regular file", AudioErrorKind::Unreadable},
    {"a_wav_without_a_sample_rate",
     [](const TempFolder& f) {
         write_file(f / "zero.wav", wav_bytes(0, 2, 4000, 4000));
         return (f / "zero.wav").string();
     },
     "Invalid data found when processing input", AudioErrorKind::NotAudio},
    {"a_wav_claiming_ten_megahertz",
     [](const TempFolder& f) {
         write_file(f / "fast.wav", wav_bytes(10000000, 2, 4000, 4000));
         return (f / "fast.wav").string();
     },
     "unsupported sample rate 10000000", AudioErrorKind::Unsupported},
    {"a_playlist_named_mp3_is_not_followed",
     [](const TempFolder& f) {
         const auto song = make_audio(f / "real.flac", sine_input(440, 44100, 1));
         write_file(f / "list.mp3",
                    "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + song.string() + "\n#EXT-X-ENDLIST\n");
         return (f / "list.mp3").string();
     },
     "unsupported format hls", AudioErrorKind::NotAudio},
    {"a_concat_script_named_wav_is_not_followed",
     [](const TempFolder& f) {
         const auto song = make_audio(f / "real.flac", sine_input(440, 44100, 1));
         write_file(f / "list.wav", "ffconcat version 1.0\nfile " + song.string() + "\n");
         return (f / "list.wav").string();
     },
     "unsupported format concat", AudioErrorKind::NotAudio},
    {"a_concat_protocol_path_names_a_file",
     [](const TempFolder& f) {
         const auto a = make_audio(f / "a.wav", sine_input(440, 44100, 1));
         return "concat:" + a.string() + "|" + a.string();
     },
     "No such file or directory", AudioErrorKind::Missing},
    {"an_http_address_given_as_a_path_names_a_file",
     [](const TempFolder&) { return std::string("http://127.0.0.1:9/song.mp3"); }, "No such file or directory",
     AudioErrorKind::Missing},
    {"a_file_protocol_prefix_names_a_file",
     [](const TempFolder& f) {
         const auto a = make_audio(f / "a.wav", sine_input(440, 44100, 1));
         return "file:" + a.string();
     },
     "No such file or directory", AudioErrorKind::Missing},
};

class BadFiles : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadFiles, fail_with_their_error_and_never_open_a_device) {
    TempFolder folder("tolvex-hostile");
    const std::string path = GetParam().make(folder);
    EventRecorder events;
    EngineOptions options;
    options.on_event = events.sink();
    const NativeItem item = open_native_item(path, options);

    const auto failed = events.wait_for(EngineEvent::Kind::Failed);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, (AudioError{GetParam().kind, GetParam().error}));
    const EngineState state = item.engine->state();
    EXPECT_EQ(state.error, failed->error);
    EXPECT_TRUE(state.finished);
    EXPECT_FALSE(state.format);
    stop_native_engine();  // joins the output thread: whatever it was going to do is done
    EXPECT_FALSE(item.engine->state().device);
    EXPECT_EQ(events.count(EngineEvent::Kind::Device), 0u);
    EXPECT_EQ(events.count(EngineEvent::Kind::Format), 0u);
}

INSTANTIATE_TEST_SUITE_P(Engine, BadFiles, ::testing::ValuesIn(BAD_INPUTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainFiles, a_file_whose_name_looks_like_a_protocol_plays_as_itself) {
    TempFolder folder("tolvex-hostile");
    const auto path = make_audio(folder / "concat:song.wav", sine_input(440, 44100, 1), {"-f", "wav"});
    auto decoder = Decoder::open(path.string());
    ASSERT_TRUE(decoder) << decoder.error();
    EXPECT_EQ((*decoder)->format().duration_ms, 1000u);
}

std::size_t decode_to_the_end(Decoder& decoder, Decoder::Status* last = nullptr) {
    std::size_t frames = 0;
    for (int steps = 0; steps < 100000; ++steps) {
        const Decoder::Step step = decoder.decode_next();
        if (step.status != Decoder::Status::Frames) {
            if (last)
                *last = step.status;
            return frames;
        }
        frames += decoder.frames().size();
    }
    ADD_FAILURE() << "the decoder never ended";
    return frames;
}

TEST(DamagedFiles, a_corrupt_stretch_in_the_middle_is_skipped_without_a_word) {
    TempFolder folder("tolvex-hostile");
    const auto good = make_audio(folder / "good.flac", sine_input(440, 44100, 2));
    std::string bytes = read_bytes(good);
    std::mt19937 random(7);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 300; ++i)
        bytes[i] = static_cast<char>(random());
    write_file(folder / "bad.flac", bytes);

    framework::log::Capture capture;
    auto decoder = Decoder::open((folder / "bad.flac").string());
    ASSERT_TRUE(decoder) << decoder.error();
    Decoder::Status last = Decoder::Status::Frames;
    const std::size_t frames = decode_to_the_end(**decoder, &last);
    EXPECT_EQ(last, Decoder::Status::EndOfFile);
    EXPECT_GT(frames, 80000u);  // most of the 88200
    EXPECT_LE(frames, 88200u);
    EXPECT_TRUE(capture.records_of(AUDIO_LOG_TARGET).empty());
}

TEST(DamagedFiles, a_wav_claiming_more_data_than_it_has_plays_what_there_is) {
    TempFolder folder("tolvex-hostile");
    write_file(folder / "short.wav", wav_bytes(44100, 2, 0xFFFFFFF0u, 4000));
    auto decoder = Decoder::open((folder / "short.wav").string());
    ASSERT_TRUE(decoder) << decoder.error();
    EXPECT_EQ(decode_to_the_end(**decoder), 1000u);
}

// A chain whose second link is cut or turned to noise: the first link plays, the rest is read as far
// as it goes; timing the links and seeking into the damage either work or are refused, and nothing fails.
TEST(DamagedFiles, a_chain_with_a_damaged_second_link_plays_what_it_can) {
    TempFolder folder("tolvex-hostile");
    const std::string chain = read_bytes(testing::make_chained_vorbis(folder.path()));
    const std::size_t second = read_bytes(folder / "link1.ogg").size();
    std::mt19937 random(11);
    std::string noisy = chain;
    for (std::size_t i = second + 200; i < noisy.size(); ++i)
        noisy[i] = static_cast<char>(random());
    const std::vector<std::string> damaged = {chain.substr(0, second + 60), chain.substr(0, second + 3000),
                                              chain.substr(0, chain.size() - 500), noisy};
    for (std::size_t d = 0; d < damaged.size(); ++d) {
        const auto path = folder / "damaged.ogg";
        write_file(path, damaged[d]);
        auto decoder = Decoder::open(path.string());
        ASSERT_TRUE(decoder) << d << ": " << decoder.error();
        for (int slices = 0; (*decoder)->has_idle_work() && slices < 100; ++slices)
            (*decoder)->do_idle_work();
        EXPECT_FALSE((*decoder)->has_idle_work()) << d;
        Decoder::Status last = Decoder::Status::Frames;
        EXPECT_LE(decode_to_the_end(**decoder, &last), 5u * 44100 + 4096) << d;
        EXPECT_NE(last, Decoder::Status::Failed) << d;
        for (const std::uint64_t ms : {3000u, 1000u}) {
            if (!(*decoder)->seek(ms))
                continue;
            decode_to_the_end(**decoder, &last);
            EXPECT_NE(last, Decoder::Status::Failed) << d << " " << ms;
        }
    }
}

struct CutCase {
    const char* name;
    const char* file;
    std::vector<std::string> output;
};

class TruncatedFiles : public ::testing::TestWithParam<CutCase> {};

// Cut anywhere, a file either fails to open with a text or decodes what it has and ends.
TEST_P(TruncatedFiles, end_cleanly_wherever_they_are_cut) {
    TempFolder folder("tolvex-hostile");
    const auto full = make_audio(folder / GetParam().file, sine_input(440, 44100, 1), GetParam().output);
    const std::string bytes = read_bytes(full);
    for (const double share : {0.01, 0.1, 0.5, 0.93}) {
        const auto cut = folder / (std::string("cut_") + GetParam().file);
        write_file(cut, bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * share)));
        auto decoder = Decoder::open(cut.string());
        if (!decoder) {
            EXPECT_FALSE(decoder.error().message.empty());
            continue;
        }
        Decoder::Status last = Decoder::Status::Frames;
        const std::size_t frames = decode_to_the_end(**decoder, &last);
        EXPECT_NE(last, Decoder::Status::Failed) << share;
        EXPECT_LE(frames, 44100u + 4096u) << share;
    }
}

INSTANTIATE_TEST_SUITE_P(DamagedFiles, TruncatedFiles,
                         ::testing::Values(CutCase{"wav", "a.wav", {}}, CutCase{"flac", "a.flac", {}},
                                           CutCase{"mp3", "a.mp3", {}}, CutCase{"ogg", "a.ogg", {"-c:a", "libvorbis"}},
                                           CutCase{"opus", "a.opus", {"-c:a", "libopus"}},
                                           CutCase{"m4a", "a.m4a", {"-c:a", "aac"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Noise behind the real start of a file. Signatures are string views with their length: several
// hold NUL bytes, where a std::string made from the bare literal would end.
enum class Opens : std::uint8_t {
    Never,   // every round is refused with a text
    Always,  // every round opens and decodes to its end
};

struct NoiseCase {
    const char* name;
    std::string_view signature;
    std::size_t frame_bytes;  // 0: the signature starts the file; else it starts every frame of this size
    const char* probed_as;    // FFmpeg's name of the reader the bytes must reach
    Opens opens;
};

using namespace std::string_view_literals;

const NoiseCase NOISE_CASES[] = {
    // The marker and a whole STREAMINFO block (4096-frame blocks, 44.1 kHz, 2 channels, 16 bits), then
    // noise where the frames should be.
    {"flac_frames",
     "fLaC\x80\0\0\x22"
     "\x10\x00\x10\x00\0\0\0\0\0\0\x0A\xC4\x42\xF0\0\0\0\0"
     "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv,
     0, "flac", Opens::Always},
    // A first page's header (version 0, beginning of stream), the rest of it noise.
    {"ogg_page", "OggS\0\x02"sv, 0, "ogg", Opens::Never},
    // MPEG-1 layer III frame headers (128 kbit/s, 44.1 kHz: 417 bytes a frame) over noise.
    {"mp3_frames", "\xFF\xFB\x90\x64"sv, 417, "mp3", Opens::Always},
    // A RIFF header whose format chunk is noise (its size too).
    {"wav_format_chunk", "RIFF\x10\0\0\0WAVEfmt "sv, 0, "wav", Opens::Never},
    // An MP4 file-type box, then noise for the boxes.
    {"m4a_boxes",
     "\0\0\0\x20"
     "ftypM4A "sv,
     0, "mov,mp4,m4a,3gp,3g2,mj2", Opens::Never},
};

std::string noise_behind(const NoiseCase& noise, std::mt19937& random) {
    constexpr std::size_t SIZE = 20000;
    const std::size_t frame = noise.frame_bytes != 0 ? noise.frame_bytes : SIZE;
    std::string bytes;
    while (bytes.size() < SIZE) {
        bytes += noise.signature;
        for (std::size_t i = noise.signature.size(); i < frame; ++i)
            bytes.push_back(static_cast<char>(random()));
    }
    return bytes;
}

// FFmpeg's probe over the bytes: the name of the reader it would hand them to, or "none".
std::string probed_reader(const std::string& bytes) {
    std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    buffer.resize(bytes.size() + AVPROBE_PADDING_SIZE, 0);
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = buffer.data();
    probe.buf_size = static_cast<int>(bytes.size());
    const AVInputFormat* format = av_probe_input_format(&probe, 1);
    return format ? format->name : "none";
}

class NoiseFiles : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseFiles, reach_their_reader_and_are_refused_or_decoded_to_the_end) {
    const NoiseCase& noise = GetParam();
    TempFolder folder("tolvex-hostile");
    std::mt19937 random(11);
    for (int round = 0; round < 8; ++round) {
        const std::string bytes = noise_behind(noise, random);
        // Otherwise the case would test the probe's refusal, not the reader it names.
        ASSERT_EQ(probed_reader(bytes), noise.probed_as) << round;
        write_file(folder / "noise.bin", bytes);
        auto decoder = Decoder::open((folder / "noise.bin").string());
        if (noise.opens == Opens::Never) {
            ASSERT_FALSE(decoder) << round;
            EXPECT_FALSE(decoder.error().message.empty()) << round;
            continue;
        }
        ASSERT_TRUE(decoder) << round << ": " << decoder.error();
        Decoder::Status last = Decoder::Status::Frames;
        (void)decode_to_the_end(**decoder, &last);
        EXPECT_EQ(last, Decoder::Status::EndOfFile) << round;
    }
}

INSTANTIATE_TEST_SUITE_P(DamagedFiles, NoiseFiles, ::testing::ValuesIn(NOISE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::audio
