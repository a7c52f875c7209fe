/*
 * Checks the equalizer both through its bare design functions and as heard through an OutputStage.
 * The gain tests play a quiet sine through a stage with 48000 Hz on both sides and compare levels
 * within a tolerance; the tests for off, flat and unchanged settings compare samples exactly. Each
 * run makes its own stage, so no filter state passes from one run to the next.
 */
#include "audio/dsp/equalizer.h"

#include "audio/audio_fixtures.h"
#include "audio/dsp/stage_driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex::audio {
namespace {

using testing::decibels;
using testing::mono_frames;
using testing::rms;
using testing::sine;
using testing::StageDriver;

constexpr double RATE = 48000;

// The gain in dB that `settings` give a sine of `frequency`, measured after the filters settled.
double measured_gain_db(const AudioSettings& settings, double frequency) {
    OutputStage stage(48000, 48000, 2);
    AudioSettings with_full_volume = settings;
    // Any other volume would count as part of the measured gain.
    with_full_volume.volume = 1.0f;
    stage.apply_audio_settings(with_full_volume);
    const std::size_t frames = 48000;
    const std::vector<float> input = sine(frequency, RATE, frames, 0.1);
    StageDriver driver(frames + 16);
    driver.feed(mono_frames(input));
    const std::vector<StereoFrame> out = driver.render(stage, frames);
    std::vector<float> settled;
    // The first half second is left out, because the filters start from silence and their onset
    // would distort the level.
    for (std::size_t i = frames / 2; i < frames; ++i)
        settled.push_back(out[i].left);
    // A sine's rms is its peak over the square root of 2, here about 0.0707; an output rms of
    // 0.2815 is a ratio of about 3.98, or 12 dB.
    return decibels(rms(settled) / (0.1 / std::sqrt(2.0)));
}

struct GainCase {
    const char* name;
    double frequency;
    double expected_db;
};

class EqualizerGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(EqualizerGain, twelve_db_on_the_1k_band_lands_where_it_should) {
    AudioSettings settings;
    settings.eq.bands[4] = 12.0f;
    EXPECT_NEAR(measured_gain_db(settings, GetParam().frequency), GetParam().expected_db, 0.5);
}

// The lambda puts each case's name into the test's name, so names must keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Equalizer, EqualizerGain,
                         ::testing::Values(GainCase{"raises_1000_hz_by_12_db", 1000, 12.0},
                                           GainCase{"leaves_60_hz_alone", 60, 0.0},
                                           GainCase{"leaves_16000_hz_alone", 16000, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Equalizer, shelves_raise_their_own_end_of_the_spectrum_only) {
    // With Q 1.4 the shelves overshoot their gain by about a decibel near the corner.
    AudioSettings low;
    low.eq.bands[0] = 6.0f;
    EXPECT_NEAR(measured_gain_db(low, 30), 6.5, 1.0);
    EXPECT_NEAR(measured_gain_db(low, 1000), 0.0, 0.5);
    AudioSettings high;
    high.eq.bands[9] = 6.0f;
    EXPECT_NEAR(measured_gain_db(high, 20000), 6.5, 1.0);
    EXPECT_NEAR(measured_gain_db(high, 1000), 0.0, 0.5);
}

TEST(Equalizer, off_passes_every_sample_unchanged_whatever_the_gains) {
    Eq eq;
    eq.enabled = false;
    eq.preamp = 9.0f;
    for (float& band : eq.bands)
        band = 7.5f;
    for (const BiquadCoefficients& section : design_eq_filters(eq, 44100.0f))
        EXPECT_TRUE(section.identity);
    // Compared exactly, since the 9 dB preamp must drop out completely when the equalizer is off.
    EXPECT_EQ(eq_preamp_gain(eq), 1.0f);
}

TEST(Equalizer, flat_and_on_sounds_exactly_like_off_apart_from_the_preamp) {
    const std::vector<float> input = sine(440, RATE, 4096, 0.5);
    auto play = [&](const Eq& eq) {
        OutputStage stage(48000, 48000, 2);
        AudioSettings settings;
        settings.volume = 1.0f;
        settings.eq = eq;
        stage.apply_audio_settings(settings);
        StageDriver driver(8192);
        driver.feed(mono_frames(input));
        return driver.render(stage, 4096);
    };
    Eq off;
    off.enabled = false;
    // This gain must go unheard, or the exact comparison with flat below would fail.
    off.bands[3] = 5.0f;
    Eq flat;
    const auto played_off = play(off);
    EXPECT_EQ(play(flat), played_off);
    // And both are the input itself, one frame late (the interpolation starts from silence).
    for (std::size_t i = 1; i < 4096; ++i)
        ASSERT_EQ(played_off[i].left, input[i - 1]) << i;
}

TEST(Equalizer, preamp_is_a_plain_gain_while_on) {
    Eq eq;
    eq.preamp = 6.0f;
    // 6 dB is 10 to the power 6 / 20, about 1.9953.
    EXPECT_NEAR(eq_preamp_gain(eq), 1.9953, 1e-4);
}

TEST(Equalizer, new_coefficients_keep_the_running_state) {
    // Handing over the same settings mid-stream must not disturb a single sample.
    const std::vector<float> input = sine(1000, RATE, 8192, 0.3);
    AudioSettings settings;
    settings.volume = 1.0f;
    settings.eq.bands[4] = 9.0f;
    settings.eq.bands[0] = -4.0f;
    auto play = [&](bool swap_midway) {
        OutputStage stage(48000, 48000, 2);
        stage.apply_audio_settings(settings);
        StageDriver driver(16384);
        driver.feed(mono_frames(input));
        // Two renders of 4096 frames cover the 8192 fed, so the settings are handed over halfway,
        // while the filters hold state from the sine.
        auto out = driver.render(stage, 4096);
        if (swap_midway)
            stage.apply_audio_settings(settings);
        auto rest = driver.render(stage, 4096);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    EXPECT_EQ(play(true), play(false));
}

TEST(Equalizer, no_band_reaches_the_nyquist_frequency) {
    // The expected values are 0.45 of the sample rate, under the Nyquist limit of 0.5: 32000 gives
    // 14400 and 22050 gives 9922.5. Bands 7 to 9 all meet that cap at 22050, while band 6 stays
    // below it at 6000.
    EXPECT_EQ(eq_band_frequency(9, 32000.0f), 14400.0f);
    for (int band : {7, 8, 9})
        EXPECT_EQ(eq_band_frequency(band, 22050.0f), 9922.5f);
    EXPECT_EQ(eq_band_frequency(6, 22050.0f), 6000.0f);
}

}  // namespace
}  // namespace tolvex::audio
