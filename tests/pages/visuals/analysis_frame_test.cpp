// The analysis step on its own: smoothing, peaks, bands, beats, travel, sparks, histories and the
// synthetic feed, driven tick by tick with chosen times and raw inputs.

#include "pages/visuals/analysis_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvex::pages::visuals {
namespace {

RawAudio flat_audio(float level, FeedKind feed = FeedKind::Live) {
    return {std::vector<float>(ANALYSIS_BANDS, level), std::vector<float>(ANALYSIS_WAVE_POINTS, 0.25f), feed};
}

// Ticks every 33 ms from `from` with the same raw input, `count` times.
AnalysisFrame run_ticks(AnalysisFrame frame, int count, const RawAudio& raw, PlayState state, float from = 0.0f) {
    for (int i = 1; i <= count; ++i)
        frame = next_analysis_frame(frame, from + 0.033f * static_cast<float>(i), raw, state);
    return frame;
}

TEST(AnalysisFrame, first_tick_takes_the_raw_levels_and_fires_no_beat_before_a_fifth_of_a_second) {
    RawAudio raw = flat_audio(0.0f);
    for (std::size_t i = 0; i < ANALYSIS_BANDS; ++i)
        raw.levels[i] = 1.0f - static_cast<float>(i) / 64.0f;
    const AnalysisFrame first = next_analysis_frame({}, 0.033f, raw, PlayState::PlayingNative);
    EXPECT_EQ(first.levels, raw.levels);
    EXPECT_EQ(first.peaks, raw.levels);
    EXPECT_EQ(first.feed, FeedKind::Live);
    EXPECT_EQ(first.beat, 0.0f);
    EXPECT_EQ(first.beats, 0u);
    // Bass is bands 0..6, mid 7..31, high 32..63.
    EXPECT_FLOAT_EQ(first.bass, 1.0f - 3.0f / 64.0f);
    EXPECT_FLOAT_EQ(first.mid, 1.0f - 19.0f / 64.0f);
    EXPECT_FLOAT_EQ(first.high, 1.0f - 47.5f / 64.0f);
    EXPECT_FLOAT_EQ(first.bass_average, 0.06f * first.bass);

    // Loud bass all along: the first beat waits until the clock passes 0.2 s.
    const AnalysisFrame at_fifth = run_ticks({}, 6, flat_audio(0.8f), PlayState::PlayingNative);
    EXPECT_EQ(at_fifth.beats, 0u);
    const AnalysisFrame after = next_analysis_frame(at_fifth, 0.231f, flat_audio(0.8f), PlayState::PlayingNative);
    EXPECT_EQ(after.beats, 1u);
    EXPECT_EQ(after.beat, 1.0f);
    EXPECT_EQ(after.last_beat, 0.231f);
    EXPECT_EQ(after.particles.size(), 18u + 16u);  // 18 + floor(20 × 0.8)
}

TEST(AnalysisFrame, a_stall_counts_as_a_fifth_of_a_second) {
    AnalysisFrame frame = run_ticks({}, 3, flat_audio(0.5f), PlayState::PlayingNative);
    const AnalysisFrame stalled =
        next_analysis_frame(frame, frame.clock + 1.0f, flat_audio(0.0f), PlayState::PlayingNative);
    // The levels keep 0.84 of themselves a step of 33 ms: over the fifth of a second, six steps' worth.
    EXPECT_FLOAT_EQ(stalled.levels[0], std::pow(0.84f, 0.2f / 0.033f) * frame.levels[0]);
    EXPECT_FLOAT_EQ(stalled.peaks[0], frame.peaks[0] - 0.35f * 0.2f);
    const float expected_travel = frame.travel + (1.4f * stalled.bass + 0.3f + 0.6f * stalled.beat) * 0.2f;
    EXPECT_FLOAT_EQ(stalled.travel, expected_travel);
    EXPECT_EQ(stalled.clock, frame.clock + 1.0f);
}

TEST(AnalysisFrame, paused_feeds_silence_holds_travel_and_fades_the_beat) {
    AnalysisFrame frame = run_ticks({}, 7, flat_audio(0.9f, FeedKind::StandIn), PlayState::PlayingUnheard);
    ASSERT_EQ(frame.beat, 1.0f);
    const std::size_t sparks = frame.particles.size();
    const AnalysisFrame paused =
        next_analysis_frame(frame, frame.clock + 0.033f, silent_audio(), PlayState::NotPlaying);
    EXPECT_EQ(paused.feed, FeedKind::Silent);
    EXPECT_EQ(paused.travel, frame.travel);
    EXPECT_FLOAT_EQ(paused.beat, 0.86f);
    EXPECT_EQ(paused.particles.size(), sparks);  // aged, none new
    EXPECT_FLOAT_EQ(paused.particles[0].life, 1.0f - 0.9f * 0.033f);
    EXPECT_FLOAT_EQ(paused.levels[5], 0.84f * 0.9f);
    const AnalysisFrame later = run_ticks(paused, 10, silent_audio(), PlayState::NotPlaying, paused.clock);
    EXPECT_EQ(later.travel, frame.travel);
    EXPECT_NEAR(later.beat, 0.86f * std::pow(0.86f, 10.0f), 1e-6f);
}

TEST(AnalysisFrame, a_beat_within_a_fifth_of_a_second_of_the_last_is_ignored) {
    // A quiet stretch keeps the running average low, then two bursts 0.15 s apart.
    AnalysisFrame frame = run_ticks({}, 10, flat_audio(0.05f), PlayState::PlayingNative);
    frame = next_analysis_frame(frame, 0.40f, flat_audio(0.9f), PlayState::PlayingNative);
    ASSERT_EQ(frame.beats, 1u);
    frame = next_analysis_frame(frame, 0.45f, flat_audio(0.0f), PlayState::PlayingNative);
    frame = next_analysis_frame(frame, 0.55f, flat_audio(1.0f), PlayState::PlayingNative);
    EXPECT_EQ(frame.beats, 1u);
    EXPECT_FLOAT_EQ(frame.beat, std::pow(0.86f, 0.15f / 0.033f)) << "the beat keeps 0.86 of itself a step of 33 ms";
    EXPECT_EQ(frame.last_beat, 0.40f);
}

TEST(AnalysisFrame, a_burst_past_the_cap_keeps_the_older_sparks) {
    AnalysisFrame full;
    full.clock = 1.0f;
    for (int i = 0; i < 230; ++i)
        full.particles.push_back({static_cast<float>(i), 0.0f, 0.0f, 1.0f, 0.5f});
    const AnalysisFrame next = next_analysis_frame(full, 1.0f, flat_audio(1.0f), PlayState::PlayingNative);
    ASSERT_EQ(next.beat, 1.0f);
    ASSERT_EQ(next.particles.size(), MAX_PARTICLES);
    for (int i = 0; i < 230; ++i)
        EXPECT_EQ(next.particles[static_cast<std::size_t>(i)].angle, static_cast<float>(i));
    // The first of the burst: angle 0 plus its random value, which is also its seed.
    const Particle& spark = next.particles[230];
    EXPECT_EQ(spark.radius, 0.0f);
    EXPECT_EQ(spark.life, 1.0f);
    EXPECT_FLOAT_EQ(spark.angle, spark.seed);
    EXPECT_FLOAT_EQ(spark.speed, 0.25f + 0.45f * spark.seed);
    EXPECT_GE(spark.seed, 0.0f);
    EXPECT_LT(spark.seed, 1.0f);
}

TEST(AnalysisFrame, histories_keep_the_last_six_waves_and_seventy_two_spectra) {
    AnalysisFrame frame;
    for (int i = 1; i <= 73; ++i) {
        RawAudio raw = flat_audio(0.0f);
        raw.levels[0] = static_cast<float>(i) / 100.0f;  // rising, so each tick's band 0 is its own
        raw.wave[0] = static_cast<float>(i);
        frame = next_analysis_frame(frame, 0.033f * static_cast<float>(i), raw, PlayState::PlayingNative);
    }
    ASSERT_EQ(frame.level_history.size(), LEVEL_HISTORY_LENGTH);
    EXPECT_FLOAT_EQ(frame.level_history.front()[0], 0.02f);
    EXPECT_EQ(frame.level_history.back(), frame.levels);
    ASSERT_EQ(frame.wave_history.size(), WAVE_HISTORY_LENGTH);
    EXPECT_EQ(frame.wave_history.front()[0], 68.0f);
    EXPECT_EQ(frame.wave_history.back()[0], 73.0f);
}

// Ticks of a frame at 60 a second smooth as ticks of 33 ms do, and keep one history entry a step whose
// newest entry follows every tick.
TEST(AnalysisFrame, ticks_at_twice_the_rate_decay_alike_and_keep_one_history_entry_a_step) {
    // Below the beat's floor, so that no beat falls on one rhythm's tick and between the other's.
    const AnalysisFrame loud = run_ticks({}, 4, flat_audio(0.2f), PlayState::PlayingNative);
    AnalysisFrame slow = loud;
    AnalysisFrame fast = loud;
    for (int i = 1; i <= 20; ++i) {
        RawAudio raw = flat_audio(0.0f);
        raw.wave[0] = static_cast<float>(i);
        fast = next_analysis_frame(fast, loud.clock + 0.0165f * static_cast<float>(i), raw, PlayState::PlayingNative);
        if (i % 2 == 0)
            slow = next_analysis_frame(slow, loud.clock + 0.033f * static_cast<float>(i / 2), raw,
                                       PlayState::PlayingNative);
    }
    EXPECT_NEAR(fast.levels[3], slow.levels[3], 1e-6f);
    // The running average follows a falling bass, so its sum over ticks differs a little with their rate.
    EXPECT_NEAR(fast.bass_average, slow.bass_average, 0.05f * slow.bass_average);
    EXPECT_EQ(fast.level_history.size(), slow.level_history.size());
    EXPECT_EQ(fast.wave_history.back(), fast.wave) << "the newest entry is the frame's own";
    EXPECT_EQ(fast.level_history.back(), fast.levels);
    // The entry before the newest began a step before it and followed the frames until the newest began.
    EXPECT_EQ(fast.wave_history[fast.wave_history.size() - 2][0], 19.0f);
    EXPECT_EQ(slow.wave_history[slow.wave_history.size() - 2][0], 18.0f);
}

TEST(AnalysisFrame, non_finite_input_leaves_every_value_finite) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float INF = std::numeric_limits<float>::infinity();
    RawAudio raw = flat_audio(0.5f);
    raw.levels[0] = NaN;
    raw.levels[1] = INF;
    raw.levels[2] = -INF;
    raw.wave[0] = NaN;
    raw.wave[1] = INF;
    AnalysisFrame frame = run_ticks({}, 2, flat_audio(0.5f), PlayState::PlayingNative);
    frame = run_ticks(frame, 12, raw, PlayState::PlayingNative, frame.clock);
    for (const float v : frame.levels)
        EXPECT_TRUE(std::isfinite(v));
    for (const float v : frame.peaks)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(frame.wave[0], 0.0f);
    EXPECT_EQ(frame.wave[1], 0.0f);
    for (const float v : {frame.bass, frame.mid, frame.high, frame.beat, frame.travel, frame.bass_average})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(AnalysisFrame, the_stand_in_feed_throbs_at_two_point_one_hertz) {
    struct Case {
        float t;
        float band0;
        float band32;
        float wave10;
    };
    // At t = 0 the throb is 0; at a quarter of its period (t = 1 / 8.4) it is at its top.
    const float top = 1.0f / 8.4f;
    const Case cases[] = {
        {0.0f, 0.45f, 0.7f * (0.45f + 0.22f * std::sin(4.5f)), 0.3f * std::sin(0.5f)},
        {top, 0.4f + 0.45f + 0.22f * std::sin(1.3f * top), 0.2f + 0.7f * (0.45f + 0.22f * std::sin(4.5f + 2.8f * top)),
         0.6f * std::sin(0.5f + 6.0f * top)},
    };
    for (const Case& c : cases) {
        const RawAudio raw = stand_in_audio(c.t);
        EXPECT_EQ(raw.feed, FeedKind::StandIn);
        ASSERT_EQ(raw.levels.size(), ANALYSIS_BANDS);
        ASSERT_EQ(raw.wave.size(), ANALYSIS_WAVE_POINTS);
        EXPECT_NEAR(raw.levels[0], c.band0, 1e-5f) << c.t;
        EXPECT_NEAR(raw.levels[32], c.band32, 1e-5f) << c.t;
        EXPECT_NEAR(raw.wave[10], c.wave10, 1e-5f) << c.t;
    }
}

}  // namespace
}  // namespace tolvex::pages::visuals
