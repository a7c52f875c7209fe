// The engine end to end through SDL's disk driver, which writes what the device plays into a file at
// the device's pace. Clips are short because that pace is real time.

#include "audio/audio_fixtures.h"
#include "audio/native/analysis.h"
#include "audio/native/audio_shared.h"
#include "audio/native/engine_slot.h"
#include "audio/native/event_recorder.h"
#include "audio/native/output_device.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace tolvex::audio {
namespace {

using namespace std::chrono_literals;
using testing::channel_of;
using testing::EventRecorder;
using testing::ffmpeg_decode;
using testing::make_audio;
using testing::read_f32_file;
using testing::sine_input;

// Calls `done` every 5 ms until it holds; false when it did not within 30 s, a guard against a hang
// (not a timing: what is awaited comes long before).
template <typename Predicate>
[[nodiscard]] bool poll_until(Predicate done) {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= limit)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", capture_path().c_str(), 1);
        AudioSettings full;
        full.volume = 1.0f;
        publish_audio_settings(full);
        push_deck_params(DeckParams{});
    }

    void TearDown() override {
        stop_native_engine();
        publish_audio_settings(AudioSettings{});
    }

    std::filesystem::path capture_path() const { return m_folder / "capture.raw"; }

    EngineOptions options(DeviceRequest device = {}) {
        EngineOptions result;
        result.on_event = m_events.sink();
        result.device = device;
        return result;
    }

    // Polls the state until `done` holds; none when it did not come, which the caller asserts.
    template <typename Predicate>
    [[nodiscard]] std::optional<EngineState> wait_until(NativeEngine& engine, Predicate done) {
        EngineState state;
        if (!poll_until([&] {
                state = engine.state();
                return done(state);
            }))
            return std::nullopt;
        return state;
    }

    // Waits until the device has written `bytes` more to the capture file than it holds now.
    [[nodiscard]] bool wait_for_more_capture(std::uintmax_t bytes) const {
        const std::uintmax_t now = capture_size();
        return poll_until([&] { return capture_size() >= now + bytes; });
    }

    std::uintmax_t capture_size() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(capture_path(), error);
        return error ? 0 : size;
    }

    tolvex::testing::TempFolder m_folder{"tolvex-engine"};
    EventRecorder m_events;
};

// The offset in `capture` (left channel) where `reference` (left channel, starting with a sine's
// exact zero) lines up best. The sound starts at the first sample that is not zero; only offsets next
// to it are tried, since a pure tone also lines up, nearly, a whole number of periods later.
std::size_t best_offset(const std::vector<float>& capture, const std::vector<float>& reference) {
    const auto first = static_cast<std::size_t>(
        std::find_if(capture.begin(), capture.end(), [](float s) { return s != 0.0f; }) - capture.begin());
    constexpr std::size_t WINDOW = 4096;
    double best_error = 1e300;
    std::size_t best = 0;
    for (std::size_t offset = first > 4 ? first - 4 : 0; offset <= first + 4; ++offset) {
        double error = 0;
        for (std::size_t i = 0; i < WINDOW && offset + i < capture.size() && i < reference.size(); ++i) {
            const double d = capture[offset + i] - reference[i];
            error += d * d;
        }
        if (error < best_error) {
            best_error = error;
            best = offset;
        }
    }
    return best;
}

TEST_F(Engine, plays_a_2_s_440_hz_flac_then_reports_the_end) {
    const auto path = make_audio(m_folder / "tone.flac", sine_input(440, 44100, 2), {"-ac", "2"});
    const NativeItem item = open_native_item(path.string(), options());

    const auto format = m_events.wait_for(EngineEvent::Kind::Format);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->format, (StreamFormat{2000, format->format.kbps, 2, 44100}));
    const auto device = m_events.wait_for(EngineEvent::Kind::Device);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->device, (DeviceFormat{44100, 2, DeviceSampleKind::F32}));
    ASSERT_TRUE(m_events.wait_for(EngineEvent::Kind::Ended));

    const EngineState state = item.engine->state();
    EXPECT_TRUE(state.ended);
    EXPECT_FALSE(state.playing);
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(state.position_ms, 2000u);
    EXPECT_FALSE(state.error_text);
    stop_native_engine();

    const auto capture = channel_of(read_f32_file(capture_path()), 0);
    const auto reference = channel_of(ffmpeg_decode(path), 0);
    ASSERT_EQ(reference.size(), 88200u);
    const std::size_t offset = best_offset(capture, reference);
    ASSERT_LE(offset + reference.size(), capture.size());
    // Every frame but the last: the interpolation always stands one frame behind, and the ring is
    // empty when that frame's turn would come.
    const std::size_t length = reference.size() - 1;
    const std::vector<float> played(capture.begin() + static_cast<long>(offset),
                                    capture.begin() + static_cast<long>(offset + length));
    EXPECT_NEAR(testing::peak_frequency(played, 44100), 440, 1);
    for (std::size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], reference[i]) << i;
    // After the end, nothing but silence.
    for (std::size_t i = offset + length; i < capture.size(); ++i)
        ASSERT_EQ(capture[i], 0.0f) << i;
}

TEST_F(Engine, a_48_khz_device_gets_what_ffmpeg_would_resample) {
    const auto path = make_audio(m_folder / "tone.flac", sine_input(440, 44100, 2), {"-ac", "2"});
    DeviceRequest request;
    request.rate = 48000;
    const NativeItem item = open_native_item(path.string(), options(request));
    const auto device = m_events.wait_for(EngineEvent::Kind::Device);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->device.rate, 48000u);
    ASSERT_TRUE(m_events.wait_for(EngineEvent::Kind::Ended));
    stop_native_engine();

    const auto capture = channel_of(read_f32_file(capture_path()), 0);
    const auto reference = channel_of(ffmpeg_decode(path, 48000), 0);
    const std::size_t offset = best_offset(capture, reference);
    const std::size_t length = reference.size() - 100;  // the very end differs by the filters' tails
    ASSERT_LE(offset + length, capture.size());
    double error = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double d = capture[offset + i] - reference[i];
        error += d * d;
    }
    const double rms_error = std::sqrt(error / static_cast<double>(length));
    // Linear interpolation against FFmpeg's filtered resampler: a fraction of a percent apart.
    EXPECT_LT(rms_error, 0.02 * testing::rms(reference));
    EXPECT_NEAR(testing::peak_frequency(std::vector<float>(capture.begin() + static_cast<long>(offset),
                                                           capture.begin() + static_cast<long>(offset + length)),
                                        48000),
                440, 1);
}

TEST_F(Engine, a_pause_writes_zeros_and_holds_the_position) {
    const auto path = make_audio(m_folder / "tone.wav", sine_input(440, 44100, 2), {"-ac", "2"});
    const NativeItem item = open_native_item(path.string(), options());
    ASSERT_TRUE(wait_until(*item.engine, [](const EngineState& s) { return s.position_ms >= 300; }));
    item.engine->pause();
    // The tap holds nothing but zeros once a whole device buffer was rendered after the pause.
    ASSERT_TRUE(poll_until([] {
        const auto tap = read_audio_tap();
        return std::ranges::all_of(tap, [](float sample) { return sample == 0.0f; });
    })) << "no silent buffer after the pause";
    const std::uint64_t paused_at = item.engine->state().position_ms;
    // The device plays on: half a second more of it (f32 stereo at 44.1 kHz), and the position stays.
    ASSERT_TRUE(wait_for_more_capture(44100 / 2 * 2 * sizeof(float))) << "the device stopped writing";
    EXPECT_EQ(item.engine->state().position_ms, paused_at);
    EXPECT_FALSE(item.engine->state().playing);
    stop_native_engine();

    const auto capture = channel_of(read_f32_file(capture_path()), 0);
    ASSERT_GT(capture.size(), 20000u);
    EXPECT_GT(*std::max_element(capture.begin(), capture.end()), 0.08f);  // the tone's peak
    for (std::size_t i = capture.size() - 15000; i < capture.size(); ++i)
        ASSERT_EQ(capture[i], 0.0f) << i;
}

TEST_F(Engine, a_seek_after_the_end_resumes_from_the_new_position) {
    const auto path = make_audio(m_folder / "tone.flac", sine_input(440, 44100, 1), {"-ac", "2"});
    const NativeItem item = open_native_item(path.string(), options());
    ASSERT_TRUE(m_events.wait_for(EngineEvent::Kind::Ended));
    item.engine->seek_to(600);
    auto state = wait_until(*item.engine, [](const EngineState& s) { return s.position_ms == 600; });
    ASSERT_TRUE(state) << "the position never showed 600";
    EXPECT_FALSE(state->ended);
    EXPECT_FALSE(state->playing);  // it stays at the new position, paused
    item.engine->play();
    state = wait_until(*item.engine, [](const EngineState& s) { return s.ended; });
    ASSERT_TRUE(state) << "the end never came after the seek";
    EXPECT_EQ(state->position_ms, 1000u);
    EXPECT_EQ(m_events.wait_for_count(EngineEvent::Kind::Ended, 2), 2u);
}

TEST_F(Engine, an_item_opened_at_a_position_plays_from_there_and_never_its_beginning) {
    // A rising tone: every moment of the file sounds different, so the capture shows where it began.
    const auto path =
        make_audio(m_folder / "sweep.flac", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*(200+200*t)*t):s=44100:d=2"},
                   {"-ac", "2"});
    EngineOptions start = options();
    start.start_ms = 1200;
    const NativeItem item = open_native_item(path.string(), start);
    // From the first look, before the decoder has even opened the file, the position is the start.
    EXPECT_EQ(item.engine->state().position_ms, 1200u);
    const auto ended = wait_until(*item.engine, [](const EngineState& s) {
        EXPECT_GE(s.position_ms, 1200u) << "the position went back before the start";
        return s.ended;
    });
    ASSERT_TRUE(ended) << "the end never came";
    EXPECT_EQ(ended->position_ms, 2000u);
    stop_native_engine();

    const auto capture = channel_of(read_f32_file(capture_path()), 0);
    const auto whole = channel_of(ffmpeg_decode(path), 0);
    ASSERT_EQ(whole.size(), 88200u);
    const std::vector<float> tail(whole.begin() + 44100 * 12 / 10, whole.end());
    ASSERT_TRUE(std::ranges::any_of(capture, [](float sample) { return sample != 0.0f; })) << "nothing was played";
    const std::size_t offset = best_offset(capture, tail);
    // The first sound is the frame at 1.2 s, and what follows is the rest of the file, and only that.
    const std::size_t length = tail.size() - 1;
    ASSERT_LE(offset + length, capture.size());
    for (std::size_t i = 0; i < offset; ++i)
        ASSERT_EQ(capture[i], 0.0f) << i;
    for (std::size_t i = 0; i < length; ++i)
        ASSERT_EQ(capture[offset + i], tail[i]) << i;
    for (std::size_t i = offset + length; i < capture.size(); ++i)
        ASSERT_EQ(capture[i], 0.0f) << i;
}

TEST_F(Engine, a_seek_reads_back_its_target_at_once_and_never_the_old_position) {
    const auto path = make_audio(m_folder / "tone.wav", sine_input(440, 44100, 3), {"-ac", "2"});
    const NativeItem item = open_native_item(path.string(), options());
    ASSERT_TRUE(wait_until(*item.engine, [](const EngineState& s) { return s.position_ms >= 200; }));
    item.engine->seek_to(2000);
    EXPECT_EQ(item.engine->state().position_ms, 2000u);
    const auto ended = wait_until(*item.engine, [](const EngineState& s) {
        EXPECT_GE(s.position_ms, 2000u) << "the old position came back";
        return s.ended;
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->position_ms, 3000u);
}

TEST_F(Engine, the_mix_and_the_deck_reach_the_open_engine_and_the_next_one) {
    const auto path = make_audio(m_folder / "tone.wav", sine_input(440, 44100, 1));
    const NativeItem first = open_native_item(path.string(), options());
    AudioSettings quiet;
    quiet.volume = 0.3f;
    quiet.eq.bands[4] = 6.0f;
    publish_audio_settings(quiet);
    push_deck_params(DeckParams{0.5f, -0.4f, 0.2f});
    {
        AudioShared& shared = *first.engine->shared();
        std::lock_guard settings_lock(shared.settings_lock);
        EXPECT_EQ(shared.settings, quiet);
        EXPECT_EQ(shared.settings_generation.load(), 2u);
    }
    {
        AudioShared& shared = *first.engine->shared();
        std::lock_guard deck_lock(shared.deck_lock);
        EXPECT_EQ(shared.deck, (DeckParams{0.5f, -0.4f, 0.2f}));
        EXPECT_EQ(shared.deck_generation.load(), 2u);
    }
    const NativeItem second = open_native_item(path.string(), options());
    EXPECT_TRUE(first.engine->is_stopped());
    AudioShared& shared = *second.engine->shared();
    EXPECT_EQ(shared.settings, quiet);
    EXPECT_EQ(shared.deck, (DeckParams{0.5f, -0.4f, 0.2f}));
    EXPECT_EQ(shared.settings_generation.load(), 1u);
}

TEST_F(Engine, a_replaced_session_never_stops_its_successor) {
    const auto path = make_audio(m_folder / "tone.wav", sine_input(440, 44100, 1));
    const NativeItem first = open_native_item(path.string(), options());
    const NativeItem second = open_native_item(path.string(), options());
    EXPECT_EQ(second.generation, first.generation + 1);
    EXPECT_EQ(native_generation(), second.generation);
    EXPECT_FALSE(stop_native_engine_if_current(first.generation));
    EXPECT_EQ(registered_native_engine(), second.engine);
    EXPECT_FALSE(second.engine->is_stopped());
    EXPECT_TRUE(stop_native_engine_if_current(second.generation));
    EXPECT_EQ(registered_native_engine(), nullptr);
    EXPECT_TRUE(second.engine->is_stopped());
}

TEST_F(Engine, with_nothing_open_the_analysis_is_silent) {
    stop_native_engine();
    EXPECT_EQ(read_audio_tap(), std::vector<float>(1024, 0.0f));
    EXPECT_EQ(spectrum_bands(19), std::vector<float>(19, 0.0f));
    EXPECT_EQ(waveform_points(76), std::vector<float>(76, 0.0f));
}

TEST_F(Engine, the_tap_follows_the_playing_sound) {
    const auto path =
        make_audio(m_folder / "tone.wav", {"-f", "lavfi", "-i", "sine=frequency=2756.25:sample_rate=44100:duration=2"},
                   {"-ac", "2"});
    const NativeItem item = open_native_item(path.string(), options());
    ASSERT_TRUE(wait_until(*item.engine, [](const EngineState& s) { return s.position_ms >= 500; }));
    // 2756.25 Hz is bin 64 of 1024 samples at 44100 Hz; ffmpeg's tone peaks at -21 dB.
    const auto levels = spectrum_bands(64);
    const auto loudest = std::max_element(levels.begin(), levels.end());
    EXPECT_NEAR(*loudest, (70.0 - 21.07) / 70.0, 0.02);
    const auto waveform = waveform_points(76);
    EXPECT_GT(*std::max_element(waveform.begin(), waveform.end()), 0.05f);
}

TEST(OutputThread, an_item_without_a_sample_rate_fails_instead_of_playing_silence) {
    auto shared = std::make_shared<AudioShared>(AudioSettings{}, DeckParams{}, nullptr);
    std::thread output([shared] { open_output_device(shared, DeviceRequest{}); });
    output.join();  // after 5 s
    EXPECT_EQ(shared->error(), std::optional<std::string>(NO_SAMPLE_RATE_TEXT));
    EXPECT_EQ(shared->device_rate.load(), 0u);
}

TEST(OutputThread, stopping_while_it_waits_for_the_rate_ends_it_without_an_error) {
    auto shared = std::make_shared<AudioShared>(AudioSettings{}, DeckParams{}, nullptr);
    std::thread output([shared] { open_output_device(shared, DeviceRequest{}); });
    shared->request_stop();
    output.join();
    EXPECT_FALSE(shared->error());
}

// --- tolvex-play ---------------------------------------------------------------------------------

class PlayTool : public Engine {
protected:
    std::filesystem::path tool() const {
        const char* binary_dir = std::getenv("TOLVEX_TEST_BINARY_DIR");
        return std::filesystem::path(binary_dir ? binary_dir : ".") / "tools" / "tolvex-play" / "tolvex-play";
    }
};

TEST_F(PlayTool, prints_the_format_the_device_and_the_end) {
    if (!std::filesystem::exists(tool()))
        GTEST_SKIP() << "tolvex-play is not built in this tree";
    const auto path = make_audio(m_folder / "tone.flac", sine_input(440, 44100, 1), {"-ac", "2"});
    const auto out = m_folder / "out.txt";
    EXPECT_EQ(testing::run_program({tool().string(), "--volume", "0.5", "--seek", "500", path.string()}, out), 0);
    const std::string text = tolvex::testing::read_file(out);
    const std::string kbps = std::to_string(std::filesystem::file_size(path) * 8 / 1000);
    EXPECT_EQ(text, "format 1000 " + kbps + " 2 44100\ndevice 44100 2 f32\nended\n");
}

TEST_F(PlayTool, prints_the_engine_error_and_fails) {
    if (!std::filesystem::exists(tool()))
        GTEST_SKIP() << "tolvex-play is not built in this tree";
    const auto out = m_folder / "out.txt";
    EXPECT_EQ(testing::run_program({tool().string(), (m_folder / "missing.mp3").string()}, out), 1);
    EXPECT_EQ(tolvex::testing::read_file(out), "No such file or directory\n");
    EXPECT_EQ(testing::run_program({tool().string(), "--eq", "1,2,3", "x.mp3"}, out), 2);
}

}  // namespace
}  // namespace tolvex::audio
