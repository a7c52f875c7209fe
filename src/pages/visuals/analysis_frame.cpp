#include "pages/visuals/analysis_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvex::pages::visuals {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr float LEVEL_DECAY = 0.84f;
constexpr float PEAK_FALL_PER_SECOND = 0.35f;
constexpr float MAX_STEP_SECONDS = 0.2f;
constexpr float BEAT_GAP_SECONDS = 0.2f;
constexpr float BEAT_FLOOR = 0.22f;
constexpr float BEAT_OVER_AVERAGE = 1.3f;
constexpr float BEAT_FADE = 0.86f;
constexpr float AVERAGE_KEEP = 0.94f;
constexpr float LIFE_FALL_PER_SECOND = 0.9f;

float at_or_zero(const std::vector<float>& values, std::size_t i) {
    return i < values.size() ? values[i] : 0.0f;
}

// A sample the tap or a decoder gave as NaN or infinite counts as silence, so every frame stays finite.
float finite_or_zero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

float mean_of(const std::vector<float>& values, std::size_t from, std::size_t to) {
    if (from >= to)
        return 0.0f;
    float sum = 0.0f;
    for (std::size_t i = from; i < to; ++i)
        sum += values[i];
    return sum / static_cast<float>(to - from);
}

// A history begins a new entry about a step after the last one, and until then its newest entry follows
// the frame: ticks of a step each keep one entry a tick, ticks at twice the rate one every other tick.
template <class T>
void keep_in_history(std::deque<T>& queue, T value, std::size_t cap, bool begins_entry) {
    if (!begins_entry && !queue.empty()) {
        queue.back() = std::move(value);
        return;
    }
    queue.push_back(std::move(value));
    while (queue.size() > cap)
        queue.pop_front();
}

// A factor meant for one step, over dt seconds.
float over(float factor, float dt) {
    return std::pow(factor, dt / ANALYSIS_STEP_SECONDS);
}

}  // namespace

RawAudio silent_audio() {
    return {std::vector<float>(ANALYSIS_BANDS, 0.0f), std::vector<float>(ANALYSIS_WAVE_POINTS, 0.0f), FeedKind::Silent};
}

RawAudio stand_in_audio(float t) {
    RawAudio raw{std::vector<float>(ANALYSIS_BANDS), std::vector<float>(ANALYSIS_WAVE_POINTS), FeedKind::StandIn};
    const float throb = std::max(0.0f, std::sin(TWO_PI * 2.1f * t));
    const float pulse = throb * throb * throb;
    for (std::size_t i = 0; i < ANALYSIS_BANDS; ++i) {
        const float h = static_cast<float>(i) / 64.0f;
        const float level = 0.4f * (1.0f - h) * pulse +
                            (1.0f - 0.6f * h) * (0.45f + 0.22f * std::sin(9.0f * h + (3.0f * h + 1.3f) * t));
        raw.levels[i] = std::clamp(level, 0.0f, 1.0f);
    }
    for (std::size_t j = 0; j < ANALYSIS_WAVE_POINTS; ++j)
        raw.wave[j] = (0.3f + 0.3f * pulse) * std::sin(0.05f * static_cast<float>(j) + 6.0f * t);
    return raw;
}

AnalysisFrame next_analysis_frame(const AnalysisFrame& previous, float t, const RawAudio& raw, PlayState state) {
    AnalysisFrame next;
    next.clock = t;
    const float dt = std::clamp(t - previous.clock, 0.0f, MAX_STEP_SECONDS);
    const bool playing = state != PlayState::NotPlaying;
    next.feed = raw.feed;
    const float level_decay = over(LEVEL_DECAY, dt);

    next.levels.resize(raw.levels.size());
    next.peaks.resize(raw.levels.size());
    for (std::size_t i = 0; i < raw.levels.size(); ++i) {
        // fmax keeps the other side of a NaN; an infinite level is no level at all.
        const float level = std::fmax(raw.levels[i], level_decay * at_or_zero(previous.levels, i));
        next.levels[i] = finite_or_zero(level);
        next.peaks[i] = std::max(next.levels[i], at_or_zero(previous.peaks, i) - PEAK_FALL_PER_SECOND * dt);
    }
    next.wave.resize(raw.wave.size());
    std::transform(raw.wave.begin(), raw.wave.end(), next.wave.begin(), finite_or_zero);

    const std::size_t n = next.levels.size();
    const auto part = [n](float share) { return static_cast<std::size_t>(std::floor(share * static_cast<float>(n))); };
    const std::size_t b = std::min(n, std::max<std::size_t>(1, part(0.12f)));
    const std::size_t m = std::min(n, std::max<std::size_t>(1, part(0.5f)));
    const std::size_t k = std::min(n, std::max<std::size_t>(1, n));
    next.bass = mean_of(next.levels, 0, b);
    next.mid = mean_of(next.levels, part(0.12f), m);
    next.high = mean_of(next.levels, part(0.5f), k);

    const bool beat = t - previous.last_beat > BEAT_GAP_SECONDS && next.bass > BEAT_FLOOR &&
                      next.bass > BEAT_OVER_AVERAGE * previous.bass_average;
    next.beat = beat ? 1.0f : over(BEAT_FADE, dt) * previous.beat;
    next.last_beat = beat ? t : previous.last_beat;
    next.beats = beat ? previous.beats + 1 : previous.beats;
    const float keep_average = over(AVERAGE_KEEP, dt);
    next.bass_average = (1.0f - keep_average) * next.bass + keep_average * previous.bass_average;

    next.travel = playing ? previous.travel + (1.4f * next.bass + 0.3f + 0.6f * next.beat) * dt : previous.travel;

    next.particles.reserve(std::min(MAX_PARTICLES, previous.particles.size() + 38));
    for (const Particle& p : previous.particles) {
        const Particle aged{p.angle, p.radius + dt * p.speed, p.speed, p.life - LIFE_FALL_PER_SECOND * dt, p.seed};
        if (aged.life > 0.0f)
            next.particles.push_back(aged);
    }
    if (beat) {
        const int count = 18 + static_cast<int>(std::floor(20.0f * next.bass));
        const float s = static_cast<float>(next.beats) * 12.9898f;
        for (int i = 0; i < count && next.particles.size() < MAX_PARTICLES; ++i) {
            const float v = std::sin(static_cast<float>(i) * 78.233f + s) * 43758.547f;
            const float r = std::fabs(v - std::trunc(v));
            next.particles.push_back(
                {TWO_PI * static_cast<float>(i) / static_cast<float>(count) + r, 0.0f, 0.25f + 0.45f * r, 1.0f, r});
        }
    }
    if (next.particles.size() > MAX_PARTICLES)
        next.particles.resize(MAX_PARTICLES);

    // Entries begin a step apart on average whatever the ticks' rate: the next one is due a step after
    // this one was due, or a step before now once the ticks fell further behind (or the clock went back).
    const bool first = previous.wave_history.empty() || t < previous.history_clock;
    const bool begins_entry = first || t - previous.history_clock >= 0.75f * ANALYSIS_STEP_SECONDS;
    next.history_clock = first ? t
                         : begins_entry
                             ? std::max(previous.history_clock + ANALYSIS_STEP_SECONDS, t - ANALYSIS_STEP_SECONDS)
                             : previous.history_clock;
    next.wave_history = previous.wave_history;
    keep_in_history(next.wave_history, next.wave, WAVE_HISTORY_LENGTH, begins_entry);
    next.level_history = previous.level_history;
    keep_in_history(next.level_history, next.levels, LEVEL_HISTORY_LENGTH, begins_entry);
    return next;
}

}  // namespace tolvex::pages::visuals
