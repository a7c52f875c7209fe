/*
 * Renders known signals through an OutputStage and checks the device frames that come out, from
 * rate conversion and gains through filter, echo and deck rate to the channel mapping. Most tests
 * apply settings or deck parameters, feed a StageDriver's ring and then render, so the expected
 * values depend on that order. At equal rates the output runs one frame behind the input, because
 * the interpolation starts from a silent frame; several expected indices carry that shift. The
 * driver also counts the source frames taken, which lets a test tell a held playhead from one that
 * moves on in silence.
 */
#include "audio/dsp/output_stage.h"

#include "audio/audio_fixtures.h"
#include "audio/dsp/dj_filter.h"
#include "audio/dsp/stage_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tolvex::audio {
namespace {

using testing::channel_of;
using testing::mono_frames;
using testing::peak_frequency;
using testing::sine;
using testing::StageDriver;

std::vector<float> lefts(const std::vector<StereoFrame>& frames) {
    std::vector<float> out;
    for (const auto& f : frames)
        out.push_back(f.left);
    return out;
}

// Sets the volume outright, so the expected samples do not depend on the value AudioSettings
// starts with.
AudioSettings full_volume() {
    AudioSettings settings;
    settings.volume = 1.0f;
    return settings;
}

// --- Rate conversion ---------------------------------------------------------------------------

TEST(OutputStage, plays_a_file_at_the_device_rate_without_conversion) {
    // No settings are applied here, so the exact equality below also needs a fresh stage to pass
    // samples at unity gain.
    OutputStage stage(44100, 44100, 2);
    EXPECT_EQ(stage.step_ratio(), 1.0);
    const std::vector<float> input = sine(1000, 44100, 2048, 0.5);
    StageDriver driver(4096);
    driver.feed(mono_frames(input));
    const auto out = driver.render(stage, 2048);
    EXPECT_EQ(out[0], StereoFrame{});  // the interpolation starts from silence
    for (std::size_t i = 1; i < out.size(); ++i)
        ASSERT_EQ(out[i].left, input[i - 1]) << i;
}

TEST(OutputStage, converts_44100_into_48000_at_the_right_pitch) {
    OutputStage stage(44100, 48000, 2);
    // 44100 / 48000 = 0.91875 source frames for each device frame; over 48000 device frames that
    // makes the 44100 consumed frames checked at the end.
    EXPECT_DOUBLE_EQ(stage.step_ratio(), 0.91875);
    const std::vector<float> input = sine(1000, 44100, 44100 * 2, 0.5);
    // feed() drops what does not fit and its result is ignored here, so the ring must have room
    // for the whole input.
    StageDriver driver(input.size() + 16);
    driver.feed(mono_frames(input));
    const auto out = driver.render(stage, 48000);
    EXPECT_NEAR(peak_frequency(lefts(out), 48000), 1000.0, 1.5);
    EXPECT_EQ(driver.consumed(), 44100u);  // one second of source for one second of device
}

// --- Volume and balance ------------------------------------------------------------------------

struct StageGainCase {
    const char* name;
    float volume;
    float balance;
    // The expected gains, which are also the factors expected on the rendered samples.
    float left;
    float right;
};

class VolumeAndBalance : public ::testing::TestWithParam<StageGainCase> {};

// Checks the gains twice: as the stage reports them, and as they act on a constant 0.5 signal, so
// a gain that is computed but not applied would show.
TEST_P(VolumeAndBalance, scale_each_channel) {
    const StageGainCase& c = GetParam();
    OutputStage stage(48000, 48000, 2);
    AudioSettings settings;
    settings.volume = c.volume;
    settings.balance = c.balance;
    stage.apply_audio_settings(settings);
    EXPECT_NEAR(stage.left_gain(), c.left, 1e-4);
    EXPECT_NEAR(stage.right_gain(), c.right, 1e-4);

    StageDriver driver(1024);
    driver.feed(std::vector<StereoFrame>(600, StereoFrame{0.5f, 0.5f}));
    const auto out = driver.render(stage, 512);
    // Frame 300 lies in the second 256-frame buffer, well past the silent first frame. With half
    // volume the left side should be 0.5 x 0.32988 = 0.16494.
    EXPECT_NEAR(out[300].left, 0.5f * c.left, 1e-5);
    EXPECT_NEAR(out[300].right, 0.5f * c.right, 1e-5);
}

// Balance only lowers the side it moves away from: at -0.5 the left keeps 0.32988 and the right
// gets half of it, 0.16494. In the last case volume 2 counts as 1 and balance -3 as -1, which
// leaves the left at full and the right silent.
INSTANTIATE_TEST_SUITE_P(
    OutputStage, VolumeAndBalance,
    ::testing::Values(StageGainCase{"full_volume_centred", 1.0f, 0.0f, 1.0f, 1.0f},
                      StageGainCase{"half_volume_is_a_third_of_the_amplitude", 0.5f, 0.0f, 0.32988f, 0.32988f},
                      StageGainCase{"balance_right_silences_the_left", 0.5f, 1.0f, 0.0f, 0.32988f},
                      StageGainCase{"balance_half_left_halves_the_right", 0.5f, -0.5f, 0.32988f, 0.16494f},
                      StageGainCase{"volume_zero_is_silence", 0.0f, 0.0f, 0.0f, 0.0f},
                      StageGainCase{"out_of_range_values_are_clamped", 2.0f, -3.0f, 1.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputStage, clamps_the_final_values_to_full_scale) {
    OutputStage stage(48000, 48000, 2);
    stage.apply_audio_settings(full_volume());
    StageDriver driver(64);
    // Both samples lie outside full scale on different sides, so the upper and the lower limit are
    // each reached: 2 becomes 1 and -3 becomes -1.
    driver.feed(std::vector<StereoFrame>(40, StereoFrame{2.0f, -3.0f}));
    const auto out = driver.render(stage, 20);
    EXPECT_EQ(out[10], (StereoFrame{1.0f, -1.0f}));
}

// --- DJ filter and echo ------------------------------------------------------------------------

struct FilterCase {
    const char* name;
    float filter;
    // Used both for the design and as the stage's output rate, since the cut-off limit depends on
    // it.
    float device_rate;
    bool on;
    // Kind and cut-off are compared only when the filter is on; the open cases leave them empty.
    DjFilterKind kind;
    float cutoff;
};

class DjFilter : public ::testing::TestWithParam<FilterCase> {};

// Asks design_dj_filter and the stage separately, so the two must agree on where the dead zone
// ends.
TEST_P(DjFilter, switches_and_tunes_by_the_knob) {
    const FilterCase& c = GetParam();
    const auto design = design_dj_filter(c.filter, c.device_rate);
    ASSERT_EQ(design.has_value(), c.on);
    OutputStage stage(48000, static_cast<std::uint32_t>(c.device_rate), 2);
    DeckParams deck;
    deck.filter = c.filter;
    stage.apply_deck_params(deck);
    EXPECT_EQ(stage.filter_on(), c.on);
    // An open filter has no design, and the optional must not be dereferenced below.
    if (!c.on)
        return;
    EXPECT_EQ(design->kind, c.kind);
    EXPECT_NEAR(design->cutoff_hz, c.cutoff, c.cutoff * 0.002);
}

// The high-pass values fit 25 x 2^(9f): 30.14 Hz at 0.03 and 12800 Hz at 1. The low pass fits
// 18000 x 2^(9f), which is 35.16 Hz at -1. At a device rate of 22050 the Nyquist frequency is
// 11025 Hz, below 12800, so the cut-off is held at 0.45 x 22050 = 9922.5 Hz.
INSTANTIATE_TEST_SUITE_P(
    OutputStage, DjFilter,
    ::testing::Values(
        FilterCase{"centre_is_open", 0.0f, 48000, false, {}, 0},
        FilterCase{"just_right_of_the_dead_zone_is_open", 0.02f, 48000, false, {}, 0},
        FilterCase{"just_left_of_the_dead_zone_is_open", -0.02f, 48000, false, {}, 0},
        FilterCase{"the_dead_zone_edge_is_a_30_hz_high_pass", 0.03f, 48000, true, DjFilterKind::HighPass, 30.14f},
        FilterCase{"full_left_is_a_35_hz_low_pass", -1.0f, 48000, true, DjFilterKind::LowPass, 35.16f},
        FilterCase{"full_right_is_a_12800_hz_high_pass", 1.0f, 48000, true, DjFilterKind::HighPass, 12800.0f},
        FilterCase{"the_cut_off_stays_below_the_nyquist_frequency", 1.0f, 22050, true, DjFilterKind::HighPass,
                   9922.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputStage, a_closed_low_pass_keeps_the_bass_and_cuts_the_treble) {
    auto level_through = [](float filter, double frequency) {
        OutputStage stage(48000, 48000, 2);
        stage.apply_audio_settings(full_volume());
        DeckParams deck;
        deck.filter = filter;
        stage.apply_deck_params(deck);
        StageDriver driver(48000 + 16);
        driver.feed(mono_frames(sine(frequency, 48000, 48000, 0.5)));
        const auto out = lefts(driver.render(stage, 48000));
        // The first half second is left out so that the filter's settling does not count. A sine
        // of amplitude 0.5 has an RMS of 0.5 / sqrt(2), so a result of 1 means the level is
        // unchanged.
        return testing::rms(std::vector<float>(out.begin() + 24000, out.end())) / (0.5 / std::sqrt(2.0));
    };
    // f = -0.5: 18000 x 2^-4.5, about 795 Hz.
    EXPECT_NEAR(level_through(-0.5f, 100), 1.0, 0.05);
    // 0.02 is about -34 dB, at a frequency ten times the cut-off.
    EXPECT_LT(level_through(-0.5f, 8000), 0.02);
}

TEST(OutputStage, switching_the_filter_on_again_starts_it_from_rest) {
    // Both stages hear the same sound; one had the filter on meanwhile, the other never did. Once
    // both switch it on, a cleared filter makes them identical.
    const std::vector<float> input = sine(300, 48000, 8192, 0.5);
    // Both runs take the same 4096 frames before the switch, so they stand at the same point of
    // the input, and the 8192 fed frames leave enough for the last 1000.
    auto play = [&](bool on_meanwhile) {
        OutputStage stage(48000, 48000, 2);
        stage.apply_audio_settings(full_volume());
        StageDriver driver(16384);
        driver.feed(mono_frames(input));
        DeckParams deck;
        deck.filter = on_meanwhile ? 0.5f : 0.0f;
        stage.apply_deck_params(deck);
        driver.render(stage, 4096);
        // Nothing is rendered between switching off and on again, so the reset has to come from
        // applying the parameters; a stage that looked only at the state during render would miss
        // it.
        deck.filter = 0.0f;
        stage.apply_deck_params(deck);
        deck.filter = 0.5f;
        stage.apply_deck_params(deck);
        return driver.render(stage, 1000);
    };
    EXPECT_EQ(play(true), play(false));
}

struct EchoCase {
    const char* name;
    float echo;
    std::vector<float> repeats;  // the click at 0, 0.36 s, 0.72 s, 1.08 s
};

class Echo : public ::testing::TestWithParam<EchoCase> {};

// With echo e the repeats fit 0.7e x (0.55e)^(k-1): full echo gives 0.7, 0.385, 0.21175, while
// half echo gives 0.35 and then shrinks by 0.275 each time. The factor 0.55 in the test's name is
// thus the one for full echo.
TEST_P(Echo, repeats_a_click_every_0_36_s_at_0_55_of_the_last) {
    OutputStage stage(48000, 48000, 2);
    stage.apply_audio_settings(full_volume());
    DeckParams deck;
    deck.echo = GetParam().echo;
    stage.apply_deck_params(deck);
    const std::size_t delay = stage.echo_length();
    ASSERT_EQ(delay, 17280u);  // floor(0.36 x 48000)

    // Long enough for the last repeat checked, at frame 1 + 3 x 17280 = 51841, with input still
    // left in the ring there; an underrun would give silence instead.
    std::vector<float> click(4 * delay + 8, 0.0f);
    click[0] = 1.0f;
    StageDriver driver(click.size() + 16);
    driver.feed(mono_frames(click));
    const auto out = lefts(driver.render(stage, click.size()));
    // The added 1 is the one-frame delay of the interpolation, so the click itself comes out at
    // frame 1.
    for (std::size_t k = 0; k < GetParam().repeats.size(); ++k)
        EXPECT_NEAR(out[1 + k * delay], GetParam().repeats[k], 1e-5) << "repeat " << k;
}

INSTANTIATE_TEST_SUITE_P(OutputStage, Echo,
                         ::testing::Values(EchoCase{"full_echo", 1.0f, {1.0f, 0.7f, 0.385f, 0.21175f}},
                                           EchoCase{"half_echo", 0.5f, {1.0f, 0.35f, 0.09625f, 0.0264688f}},
                                           EchoCase{"no_echo_is_dry", 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Deck rate: standing still and playing backwards --------------------------------------------

TEST(OutputStage, rate_zero_holds_the_playhead_and_fades_out) {
    OutputStage stage(1000, 1000, 2);
    stage.apply_audio_settings(full_volume());
    StageDriver driver(8192);
    // The three renders ask for 3500 frames in all, so 8000 fed frames cannot run out. The quiet
    // at the end therefore comes from the rate and not from an empty ring.
    driver.feed(mono_frames(sine(50, 1000, 8000, 0.8)));
    driver.render(stage, 500);
    DeckParams deck;
    deck.rate = 0.0f;
    stage.apply_deck_params(deck);
    driver.render(stage, 2000);  // the rate glides down
    const std::uint64_t consumed = driver.consumed();
    const auto quiet = lefts(driver.render(stage, 1000));
    // One frame is allowed for the last remainder of the glide.
    EXPECT_LE(driver.consumed() - consumed, 1u);
    EXPECT_LT(testing::rms(quiet), 1e-3);
}

TEST(OutputStage, a_negative_rate_walks_back_and_stops_at_the_oldest_kept_frame) {
    OutputStage stage(1000, 1000, 2);
    stage.apply_audio_settings(full_volume());
    StageDriver driver(8192);
    // Each value names its source index, i / 4000, and stays below full scale, so an output sample
    // tells where the playhead is.
    std::vector<float> ramp(3000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 4000.0f;
    driver.feed(mono_frames(ramp));
    driver.render(stage, 2001);
    DeckParams deck;
    deck.rate = -1.0f;
    stage.apply_deck_params(deck);
    const auto backwards = lefts(driver.render(stage, 1000));
    // The comparison starts at frame 300 rather than 0 because the rate glides through zero, and
    // the playhead still moves forward for a while after the change.
    EXPECT_LT(backwards.back(), backwards[300]);  // the values fall: it plays backwards
    // More frames than were ever taken from the ring, so the playhead must reach the stop.
    driver.render(stage, 3000);
    // Everything taken from the ring is kept (well under ten seconds); the playhead stops one frame
    // short of the oldest.
    EXPECT_DOUBLE_EQ(stage.backward_offset(), static_cast<double>(driver.consumed()) - 2.0);
    const auto held = lefts(driver.render(stage, 10));
    EXPECT_NEAR(held.back(), ramp[1], 1e-6);  // the second-oldest kept frame
}

// The limit follows the source rate, not the device rate: 44100 x 10 = 441000, and 768000 counts
// as 192000, which gives 1920000.
TEST(OutputStage, keeps_at_most_ten_seconds_for_backward_play) {
    EXPECT_EQ(OutputStage(44100, 48000, 2).history_limit(), 441000u);
    EXPECT_EQ(OutputStage(768000, 48000, 2).history_limit(), 1920000u);  // capped at 192 kHz worth
}

// --- Device mapping, tap, silence ---------------------------------------------------------------

TEST(OutputStage, maps_stereo_onto_any_device_layout_and_16_bit_samples) {
    // Renders without StageDriver, whose buffers are stereo floats, since both the channel count
    // and the sample type vary here.
    auto render = [](std::uint32_t channels) {
        OutputStage stage(48000, 48000, channels);
        stage.apply_audio_settings(full_volume());
        SampleRing ring;
        ring.allocate(16);
        (void)ring.try_push(std::vector<StereoFrame>(4, StereoFrame{0.5f, -0.25f}));
        AudioTap tap;
        std::vector<std::int16_t> buffer(3 * channels);
        stage.render(buffer, true, ring, tap);
        return buffer;
    };
    // Samples are scaled by 32767 and cut toward zero: 0.5 gives 16383 and -0.25 gives -8191. A
    // mono device gets the left channel alone, as a mean of both would be about 4095. Channels
    // past the second stay at zero.
    EXPECT_EQ(render(1), (std::vector<std::int16_t>{0, 16383, 16383}));
    EXPECT_EQ(render(2), (std::vector<std::int16_t>{0, 0, 16383, -8191, 16383, -8191}));
    EXPECT_EQ(render(4), (std::vector<std::int16_t>{0, 0, 0, 0, 16383, -8191, 0, 0, 16383, -8191, 0, 0}));
}

TEST(OutputStage, paused_it_takes_nothing_and_fills_the_tap_with_zeros) {
    OutputStage stage(48000, 48000, 2);
    stage.apply_audio_settings(full_volume());
    StageDriver driver(8192);
    driver.feed(mono_frames(sine(440, 48000, 4096, 0.5)));
    driver.render(stage, 2048);
    const std::uint64_t consumed = driver.consumed();
    const auto tap_playing = driver.tap().snapshot();
    // Proves that the tap held sound before the pause; otherwise the zeros checked later would
    // mean nothing.
    EXPECT_GT(*std::max_element(tap_playing.begin(), tap_playing.end()), 0.4f);

    // 2048 frames are still in the ring, so the silence comes from the pause.
    const auto paused = driver.render(stage, 1024, false);
    EXPECT_EQ(driver.consumed(), consumed);
    for (const auto& frame : paused)
        ASSERT_EQ(frame, StereoFrame{});
    for (float sample : driver.tap().snapshot())
        ASSERT_EQ(sample, 0.0f);
}

TEST(OutputStage, an_empty_ring_gives_silence_and_picks_up_where_it_stopped) {
    OutputStage stage(48000, 48000, 2);
    stage.apply_audio_settings(full_volume());
    StageDriver driver(64);
    driver.feed(std::vector<StereoFrame>(3, StereoFrame{0.25f, 0.25f}));
    const auto first = driver.render(stage, 10);
    // Each output frame lies between two source frames. Frames 1 and 2 give the first two inputs,
    // but frame 3 would need a fourth input, so the third one is held back and opens the next
    // render.
    EXPECT_EQ(first[3], StereoFrame{});  // ran dry
    driver.feed(std::vector<StereoFrame>(3, StereoFrame{0.5f, 0.5f}));
    const auto second = driver.render(stage, 3);
    EXPECT_EQ(second[0].left, 0.25f);  // the last frame taken before the underrun
    EXPECT_EQ(second[1].left, 0.5f);
}

}  // namespace
}  // namespace tolvex::audio
