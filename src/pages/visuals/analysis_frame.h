#pragma once
// AnalysisFrame: what the visualisers draw from at one moment of the music: a smoothed 64-band spectrum,
// its peaks, a 512-sample waveform, loudness, a beat pulse, travel, beat sparks and short histories.
// A frame is a value replaced whole every tick, so a reader holding one always sees a consistent picture.
// Ticks come as often as frames are drawn; the smoothing is by the time between them, in steps of
// ANALYSIS_STEP_SECONDS (the rate its factors were chosen at), and the histories keep one entry a step
// whose newest one follows every tick.
// Plain values; any thread (the ticker builds them on the engine thread).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tolvex::pages::visuals {

// Where one tick's levels and wave came from.
enum class FeedKind : std::uint8_t { Silent = 0, Live = 1, StandIn = 4 };

struct Particle {
    float angle = 0;   // radians
    float radius = 0;  // travelled from the centre, in the effect's units
    float speed = 0;   // added to radius per second
    float life = 0;    // 1 at spawn, falls 0.9 per second
    float seed = 0;    // 0..1, fixed at spawn

    bool operator==(const Particle&) const = default;
};

inline constexpr std::size_t ANALYSIS_BANDS = 64;
inline constexpr std::size_t ANALYSIS_WAVE_POINTS = 512;
inline constexpr std::size_t WAVE_HISTORY_LENGTH = 6;
inline constexpr std::size_t LEVEL_HISTORY_LENGTH = 72;
inline constexpr std::size_t MAX_PARTICLES = 240;
// The step of the smoothing factors (a level keeps 0.84 of itself over a step) and of the histories.
inline constexpr float ANALYSIS_STEP_SECONDS = 0.033f;

struct AnalysisFrame {
    std::vector<float> levels;
    std::vector<float> peaks;
    std::vector<float> wave;
    std::deque<std::vector<float>> wave_history;   // oldest first
    std::deque<std::vector<float>> level_history;  // oldest first
    std::vector<Particle> particles;               // oldest first
    std::uint64_t beats = 0;
    float clock = 0;  // seconds since the ticker started
    float bass = 0;
    float mid = 0;
    float high = 0;
    float beat = 0;
    float travel = 0;
    float bass_average = 0;
    float last_beat = 0;
    float history_clock = 0;  // the clock at which the histories' newest entry began
    FeedKind feed = FeedKind::Silent;

    bool operator==(const AnalysisFrame&) const = default;
};

using SharedFrame = std::shared_ptr<const AnalysisFrame>;

// One tick's raw input: 64 levels and 512 wave samples and where they came from.
struct RawAudio {
    std::vector<float> levels;
    std::vector<float> wave;
    FeedKind feed = FeedKind::Silent;
};

// Whether the player plays, and whether the program's own engine plays it.
enum class PlayState : std::uint8_t { NotPlaying, PlayingNative, PlayingUnheard };

// The synthetic levels and wave for a source the program cannot hear, at t seconds.
RawAudio stand_in_audio(float t);
// Zero levels and wave.
RawAudio silent_audio();

// The next frame from the previous one at t seconds since the start. `playing` decides travel.
AnalysisFrame next_analysis_frame(const AnalysisFrame& previous, float t, const RawAudio& raw, PlayState state);

}  // namespace tolvex::pages::visuals
