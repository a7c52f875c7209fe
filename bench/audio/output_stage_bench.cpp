// The output stage at full load: ten minutes of 44.1 kHz stereo into a 48 kHz device with the
// equalizer, the DJ filter and the echo all on, in device buffers of 1024 frames, fed through the
// sample ring as the decoder would. The target is at least 200 times faster than real time.

#include "audio/dsp/output_stage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace tolvex::audio;

constexpr std::uint32_t SOURCE_RATE = 44100;
constexpr std::uint32_t DEVICE_RATE = 48000;

// One second of a chord that the source repeats; generated once, outside the timing.
const std::vector<StereoFrame>& one_second() {
    static const std::vector<StereoFrame> frames = [] {
        std::vector<StereoFrame> out(SOURCE_RATE);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / SOURCE_RATE;
            const double v =
                0.2 * std::sin(2 * std::numbers::pi * 220 * t) + 0.1 * std::sin(2 * std::numbers::pi * 1760 * t);
            out[i] = {static_cast<float>(v), static_cast<float>(-v)};
        }
        return out;
    }();
    return frames;
}

void BM_audio_output_stage(benchmark::State& state, double seconds) {
    AudioSettings settings;
    settings.volume = 0.9f;
    settings.balance = 0.2f;
    settings.eq.preamp = -3.0f;
    settings.eq.bands = {4.0f, 3.0f, 1.5f, -1.0f, -2.0f, 1.0f, 2.5f, 3.5f, 4.0f, 5.0f};
    const DeckParams deck{1.0f, -0.3f, 0.5f};
    const auto& source = one_second();
    const std::size_t device_frames = static_cast<std::size_t>(seconds * DEVICE_RATE);
    std::vector<float> buffer(1024 * 2);

    for (auto _ : state) {
        OutputStage stage(SOURCE_RATE, DEVICE_RATE, 2);
        stage.apply_audio_settings(settings);
        stage.apply_deck_params(deck);
        SampleRing ring;
        ring.allocate(2 * SOURCE_RATE);
        AudioTap tap;
        std::size_t next = 0;
        for (std::size_t rendered = 0; rendered < device_frames; rendered += 1024) {
            // Keep about a second ahead, as the decode thread does.
            while (ring.producer_size() < SOURCE_RATE) {
                const std::size_t count = std::min<std::size_t>(4096, source.size() - next);
                next = (next + ring.try_push(std::span(source).subspan(next, count))) % source.size();
            }
            stage.render(std::span(buffer), true, ring, tap);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    // Seconds of audio per second of work: the multiple of real time.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(BM_audio_output_stage, 10min_44k_to_48k_eq_filter_echo, 600.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
