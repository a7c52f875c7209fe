/*
 * Checks how a block of samples becomes band levels between 0 and 1 for a spectrum display, and
 * how it is thinned out to waveform points. The tones sit exactly on an FFT bin, so their expected
 * levels can be stated closely. Band ranges are half-open: the end bin belongs to the next band.
 */
#include "audio/dsp/spectrum.h"

#include "audio/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex::audio {
namespace {

TEST(Spectrum, silence_gives_zero_levels) {
    const std::vector<float> silence(1024, 0.0f);
    for (float level : spectrum_of(silence, 64))
        EXPECT_EQ(level, 0.0f);
}

TEST(Spectrum, a_full_scale_sine_on_a_bin_gives_its_band_level_one) {
    // Bin 64 of 1024 samples at 44100 Hz.
    const std::vector<float> samples = testing::sine(64.0 * 44100.0 / 1024.0, 44100, 1024, 1.0);
    const auto ranges = spectrum_band_ranges(19, 512);
    const auto levels = spectrum_of(samples, 19);
    for (std::size_t j = 0; j < ranges.size(); ++j) {
        if (ranges[j].first <= 64 && 64 < ranges[j].end) {
            // Bands that touch bins 60 to 68 without holding bin 64 are not checked, since the
            // tone may leak into them.
            EXPECT_NEAR(levels[j], 1.0f, 0.01f) << "band " << j;
        } else if (ranges[j].end < 60 || ranges[j].first > 68) {
            EXPECT_LT(levels[j], 0.7f) << "band " << j;
        }
    }
}

TEST(Spectrum, a_sine_at_minus_35_db_gives_about_half) {
    const std::vector<float> samples =
        testing::sine(64.0 * 44100.0 / 1024.0, 44100, 1024, std::pow(10.0, -35.0 / 20.0));
    const auto levels = spectrum_of(samples, 1);
    // With full scale at 1, half at -35 dB fits a scale that is linear in dB and reaches zero at
    // -70 dB.
    EXPECT_NEAR(levels[0], 0.5f, 0.01f);
}

TEST(Spectrum, bands_run_from_bin_2_to_the_top_in_log_steps) {
    const auto ranges = spectrum_band_ranges(64, 512);
    EXPECT_EQ(ranges.front(), (SpectrumBandRange{2, 3}));
    // From bin 2 to 512 is a factor of 256, so each of 64 bands spans 2^(1/8), about 1.09; 512 /
    // 1.09 gives 469. At the low end such a step is narrower than a bin, hence the minimum width
    // of one.
    EXPECT_EQ(ranges.back(), (SpectrumBandRange{469, 512}));
    for (const auto& range : ranges)
        EXPECT_GE(range.end, range.first + 1);
}

TEST(Spectrum, a_count_of_zero_or_an_empty_snapshot) {
    const std::vector<float> samples(1024, 0.5f);
    EXPECT_TRUE(spectrum_of(samples, 0).empty());
    EXPECT_TRUE(waveform_of(samples, 0).empty());
    EXPECT_EQ(spectrum_of({}, 5), std::vector<float>(5, 0.0f));
}

TEST(Waveform, picks_evenly_spaced_samples) {
    std::vector<float> samples(1024);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i);
    const auto points = waveform_of(samples, 76);
    ASSERT_EQ(points.size(), 76u);
    EXPECT_EQ(points[0], 0.0f);
    EXPECT_EQ(points[1], 13.0f);
    EXPECT_EQ(points[2], 26.0f);
    // Point i is sample i x 1024 / 76, rounded down: 75 gives 1010.5 and so 1010. A fixed step of
    // 13 would match the first points but end at 975.
    EXPECT_EQ(points[75], 1010.0f);
}

}  // namespace
}  // namespace tolvex::audio
