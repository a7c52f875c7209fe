#pragma once
// Frames and brand stops for the effect tests: a silent frame, a busy one (every list filled, a beat,
// sparks) and fixed brand colours, so that drawings are the same on every machine and theme.
// Test thread only.

#include "pages/visuals/analysis_frame.h"
#include "pages/visuals/brand_colours.h"

#include <cmath>

namespace tolvex::pages::visuals::testing {

inline BrandStops test_brand() {
    return {{Hsla{0.75f, 0.8f, 0.6f, 1.0f}, Hsla{0.9f, 0.7f, 0.55f, 1.0f}, Hsla{0.05f, 0.85f, 0.6f, 1.0f}}};
}

// Silence after a few ticks: zero levels and waves, short histories of zeros.
inline AnalysisFrame silent_frame(std::size_t wave_points = 16, std::size_t histories = 2) {
    AnalysisFrame f;
    f.levels.assign(ANALYSIS_BANDS, 0.0f);
    f.peaks.assign(ANALYSIS_BANDS, 0.0f);
    f.wave.assign(wave_points, 0.0f);
    for (std::size_t i = 0; i < histories; ++i) {
        f.wave_history.push_back(f.wave);
        f.level_history.push_back(f.levels);
    }
    f.clock = 2.5f;
    return f;
}

// A loud frame: rising levels, peaks above them, a sine wave, a beat, sparks and full or given histories.
inline AnalysisFrame busy_frame(std::size_t wave_points = 24, std::size_t wave_rows = 3, std::size_t level_rows = 4,
                                std::size_t sparks = 8) {
    AnalysisFrame f;
    for (std::size_t i = 0; i < ANALYSIS_BANDS; ++i) {
        const float level = 0.05f + 0.9f * std::fabs(std::sin(0.3f * static_cast<float>(i)));
        f.levels.push_back(level);
        f.peaks.push_back(std::min(1.0f, level + 0.1f));
    }
    for (std::size_t j = 0; j < wave_points; ++j)
        f.wave.push_back(0.8f * std::sin(0.5f * static_cast<float>(j)));
    for (std::size_t r = 0; r < wave_rows; ++r)
        f.wave_history.push_back(f.wave);
    for (std::size_t r = 0; r < level_rows; ++r)
        f.level_history.push_back(f.levels);
    for (std::size_t k = 0; k < sparks; ++k) {
        const float s = static_cast<float>(k) / static_cast<float>(sparks == 0 ? 1 : sparks);
        f.particles.push_back({6.2831853f * s, 0.1f + 0.3f * s, 0.4f, 1.0f - 0.5f * s, s});
    }
    f.beats = 12;
    f.clock = 7.25f;
    f.bass = 0.8f;
    f.mid = 0.6f;
    f.high = 0.4f;
    f.beat = 1.0f;
    f.travel = 9.0f;
    f.feed = FeedKind::Live;
    return f;
}

}  // namespace tolvex::pages::visuals::testing
