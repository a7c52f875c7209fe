// The engine end to end through SDL's disk driver, which writes what the device plays into a file at
// the device's pace. Clips are short because that pace is real time.

#include "audio/audio_fixtures.h"
#include "audio/native/analysis.h"
#include "audio/native/audio_shared.h"
#include "audio/native/engine_slot.h"
#include "audio/native/event_recorder.h"
#include "audio/native/output_device.h"
#include "audio/wild_files.h"
#include "support/folder_writes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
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

    // Checks `done` after each write of the device into the capture file (it writes while it is open,
    // silence included, so every state awaited here comes with writes after it); false when it did not
    // hold within 30 s, a guard against a hang (not a timing: what is awaited comes long before).
    template <typename Predicate>
    [[nodiscard]] bool await_playback(Predicate done) {
        return m_writes.wait_until(done);
    }

    // Checks the state until `done` holds; none when it did not come, which the caller asserts.
    template <typename Predicate>
    [[nodiscard]] std::optional<EngineState> wait_until(NativeEngine& engine, Predicate done) {
        EngineState state;
        if (!await_playback([&] {
                state = engine.state();
                return done(state);
            }))
            return std::nullopt;
        return state;
    }

    // Waits until the device has written `bytes` more to the capture file than it holds now.
    [[nodiscard]] bool wait_for_more_capture(std::uintmax_t bytes) {
        const std::uintmax_t now = capture_size();
        return await_playback([&] { return capture_size() >= now + bytes; });
    }

    std::uintmax_t capture_size() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(capture_path(), error);
        return error ? 0 : size;
    }

    tolvex::testing::TempFolder m_folder{"tolvex-engine"};
    tolvex::testing::FolderWrites m_writes{m_folder.path()};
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
    EXPECT_FALSE(state.error);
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
    ASSERT_TRUE(await_playback([] {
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

// The steps of open_native_item, with a hand-over landing between starting the engine (from the values
// of that moment) and registering it: the registered engine has the new values.
TEST_F(Engine, a_mix_and_a_deck_handed_over_before_the_engine_is_registered_reach_it) {
    const auto path = make_audio(m_folder / "tone.wav", sine_input(440, 44100, 1));
    const auto engine = NativeEngine::start(path.string(), current_audio_settings(), current_deck_params(), options());
    AudioSettings quiet;
    quiet.volume = 0.3f;
    publish_audio_settings(quiet);
    push_deck_params(DeckParams{0.5f, -0.4f, 0.2f});
    (void)register_native_engine(engine);
    AudioShared& shared = *engine->shared();
    {
        std::lock_guard settings_lock(shared.settings_lock);
        EXPECT_EQ(shared.settings, quiet);
        EXPECT_EQ(shared.settings_generation.load(), 2u) << "the output re-reads it";
    }
    std::lock_guard deck_lock(shared.deck_lock);
    EXPECT_EQ(shared.deck, (DeckParams{0.5f, -0.4f, 0.2f}));
    EXPECT_EQ(shared.deck_generation.load(), 2u);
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
    EXPECT_EQ(shared->error(), (AudioError{AudioErrorKind::Unreadable, NO_SAMPLE_RATE_TEXT}));
    EXPECT_EQ(shared->device_rate.load(), 0u);
}

TEST(OutputThread, stopping_while_it_waits_for_the_rate_ends_it_without_an_error) {
    auto shared = std::make_shared<AudioShared>(AudioSettings{}, DeckParams{}, nullptr);
    std::thread output([shared] { open_output_device(shared, DeviceRequest{}); });
    shared->request_stop();
    output.join();
    EXPECT_FALSE(shared->error());
}

// --- Files as they are found ---------------------------------------------------------------------

// The left channel of the capture from its first sound to its last, and that sound's tone over a
// stretch of it (seconds from the first sound), a little inside its edges.
struct Sounded {
    std::vector<float> left;
    double rate = 0;

    double seconds() const { return static_cast<double>(left.size()) / rate; }
    double tone(double from, double to) const {
        const auto begin = static_cast<long>((from + 0.1) * rate);
        const auto end = std::min(static_cast<long>(left.size()), static_cast<long>((to - 0.1) * rate));
        return begin < end ? testing::zero_crossing_frequency(
                                 std::vector<float>(left.begin() + begin, left.begin() + end), rate)
                           : 0.0;
    }
};

Sounded sounded(const std::vector<float>& capture, double rate) {
    const auto loud = [](float sample) { return std::fabs(sample) > 1e-4f; };
    const auto first = std::find_if(capture.begin(), capture.end(), loud);
    const auto last = std::find_if(capture.rbegin(), capture.rend(), loud).base();
    return {first < last ? std::vector<float>(first, last) : std::vector<float>{}, rate};
}

TEST_F(Engine, a_chained_vorbis_plays_both_links_at_their_pitch_for_their_whole_length) {
    const auto path = testing::make_chained_vorbis(m_folder.path());
    const NativeItem item = open_native_item(path.string(), options());
    const auto format = m_events.wait_for(EngineEvent::Kind::Format);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->format.sample_rate, 44100u);
    // The first link alone claims a length; timing the second corrects it.
    const auto length = m_events.wait_for(EngineEvent::Kind::Length);
    ASSERT_TRUE(length);
    EXPECT_NEAR(static_cast<double>(length->format.duration_ms), 5000, 50);
    ASSERT_TRUE(m_events.wait_for(EngineEvent::Kind::Ended));
    const EngineState state = item.engine->state();
    EXPECT_TRUE(state.duration_exact);
    EXPECT_NEAR(static_cast<double>(state.position_ms), 5000, 50);
    stop_native_engine();

    const Sounded sound = sounded(channel_of(read_f32_file(capture_path()), 0), 44100);
    EXPECT_NEAR(sound.seconds(), 2 * testing::CHAIN_LINK_SECONDS, 0.05);
    EXPECT_NEAR(sound.tone(0, testing::CHAIN_LINK_SECONDS), testing::CHAIN_FIRST_TONE, 3);
    EXPECT_NEAR(sound.tone(testing::CHAIN_LINK_SECONDS, 2 * testing::CHAIN_LINK_SECONDS), testing::CHAIN_SECOND_TONE,
                3);
}

TEST_F(Engine, a_seek_to_the_second_link_of_a_chained_opus_lands_and_plays_it_to_the_end) {
    const auto path = testing::make_chained_opus(m_folder.path());
    const NativeItem item = open_native_item(path.string(), options());
    ASSERT_TRUE(m_events.wait_for(EngineEvent::Kind::Device));
    item.engine->seek_to(2500);
    const auto ended = wait_until(*item.engine, [](const EngineState& s) {
        EXPECT_GE(s.position_ms, 2500u) << "the position went back before the seek";
        return s.ended;
    });
    ASSERT_TRUE(ended);
    EXPECT_NEAR(static_cast<double>(ended->position_ms), 5000, 50);
    EXPECT_FALSE(ended->error);
    stop_native_engine();

    // What sounded after the seek is the second link, whole (the first may have begun before the seek).
    const Sounded sound = sounded(channel_of(read_f32_file(capture_path()), 0), 48000);
    ASSERT_GE(sound.seconds(), testing::CHAIN_LINK_SECONDS - 0.05);
    const auto second_link = static_cast<long>((testing::CHAIN_LINK_SECONDS - 0.05) * 48000);
    const Sounded second{std::vector<float>(sound.left.end() - second_link, sound.left.end()), 48000};
    EXPECT_NEAR(second.tone(0, second.seconds()), testing::CHAIN_SECOND_TONE, 3);
}

TEST_F(Engine, a_seek_into_a_link_that_cannot_be_read_is_refused_and_playing_goes_on) {
    // A first link that plays, then the header of a second link's first page over noise.
    const auto first = testing::make_audio(m_folder / "link1.ogg", testing::sine_input(440, 44100, 2),
                                           {"-ac", "2", "-c:a", "libvorbis"});
    std::string page = std::string("OggS") + '\0' + '\2' + std::string(8, '\0') + "\x39\x30\0\0" +
                       std::string(8, '\0') + '\1' + '\x40' + std::string(64, '\x5a');
    tolvex::testing::write_file(m_folder / "broken.ogg", tolvex::testing::read_file(first) + page + page);
    const NativeItem item = open_native_item((m_folder / "broken.ogg").string(), options());
    ASSERT_TRUE(wait_until(*item.engine, [](const EngineState& s) { return s.position_ms >= 300; }));
    item.engine->seek_to(3000);
    // The position goes back to where it was and on from there; the first link plays to its end.
    ASSERT_TRUE(wait_until(*item.engine, [](const EngineState& s) { return s.position_ms < 3000; }));
    const auto ended = wait_until(*item.engine, [](const EngineState& s) {
        EXPECT_LT(s.position_ms, 3000u);
        return s.ended;
    });
    ASSERT_TRUE(ended);
    EXPECT_NEAR(static_cast<double>(ended->position_ms), 2000, 50);
    EXPECT_FALSE(ended->error);
}

TEST_F(Engine, a_flac_claiming_a_fifth_has_its_duration_corrected_and_a_seek_past_the_claim_lands) {
    const auto path = testing::make_flac_claiming_a_fifth(m_folder.path());
    const NativeItem item = open_native_item(path.string(), options());
    const auto format = m_events.wait_for(EngineEvent::Kind::Format);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->format.duration_ms, 1000u);
    // The decode runs a second ahead: it is past the claim before the claim's end has played.
    const auto corrected = wait_until(*item.engine, [](const EngineState& s) { return s.duration_ms > 1000; });
    ASSERT_TRUE(corrected);
    EXPECT_LT(corrected->position_ms, 1000u);
    EXPECT_NEAR(static_cast<double>(corrected->duration_ms), 5000, 500);

    item.engine->seek_to(2500);
    const auto ended = wait_until(*item.engine, [](const EngineState& s) {
        EXPECT_GE(s.position_ms, 2500u) << "the seek was cut short";
        return s.ended;
    });
    ASSERT_TRUE(ended);
    EXPECT_NEAR(static_cast<double>(ended->position_ms), 5000, 50);
    EXPECT_TRUE(ended->duration_exact);
    EXPECT_NEAR(static_cast<double>(ended->duration_ms), 5000, 500);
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

TEST_F(PlayTool, prints_a_length_line_whenever_the_duration_is_corrected) {
    if (!std::filesystem::exists(tool()))
        GTEST_SKIP() << "tolvex-play is not built in this tree";
    const auto path = testing::make_flac_claiming_a_fifth(m_folder.path());
    const auto out = m_folder / "out.txt";
    EXPECT_EQ(testing::run_program({tool().string(), "--seek", "4000", path.string()}, out), 0);
    std::istringstream lines(tolvex::testing::read_file(out));
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);)
        seen.push_back(line);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_TRUE(seen.front().starts_with("format 1000 ")) << seen.front();
    EXPECT_EQ(seen.back(), "ended");
    std::optional<std::uint64_t> last_length;
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        if (seen[i].starts_with("length "))
            last_length = std::stoull(seen[i].substr(7));
        else
            EXPECT_EQ(seen[i], "device 44100 2 f32");
    }
    ASSERT_TRUE(last_length) << "no length line";
    EXPECT_NEAR(static_cast<double>(*last_length), 5000, 500);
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
