// One store of the per-track equalizer map with 5,000 remembered curves, as the auto mode does at every
// equalizer write: the map loaded afresh from storage, one curve put in, the whole map saved (the target:
// 10 ms with the settings' own save). Beside it the same read and write through a JSON value, the road
// the map took before it was read and written straight from and to its text.

#include "framework/core/engine_thread.h"
#include "framework/json/json.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "persist/track_eqs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace tolvex;
namespace json = framework::json;

constexpr std::size_t CURVES = 5'000;

TrackEqs remembered_curves() {
    TrackEqs eqs;
    for (std::size_t i = 0; i < CURVES; ++i) {
        EqCurve curve{static_cast<float>(i % 25) * 0.5f - 6.0f, {}};
        for (std::size_t band = 0; band < EQ_BAND_COUNT; ++band)
            curve.bands[band] = static_cast<float>((i + band * 7) % 41) * 0.6f - 12.0f;
        eqs["local:" + std::to_string(1'000'000 + i)] = curve;
    }
    return eqs;
}

void BM_track_eq_store_5000_curves(benchmark::State& state) {
    framework::core::mark_engine_thread(true);
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    persist::save_track_eqs(remembered_curves());
    EqCurve curve{1.5f, {}};
    for (auto _ : state) {
        auto eqs = persist::load_track_eqs().value_or(TrackEqs{});
        curve.bands[4] = curve.bands[4] == 0 ? 3.5f : 0.0f;
        persist::insert_track_eq(eqs, "local:1002500", curve);
        persist::save_track_eqs(eqs);
    }
    framework::storage::install_storage(nullptr);
}

void BM_track_eq_store_5000_curves_through_a_json_value(benchmark::State& state) {
    const std::string stored = json::write_text(remembered_curves()).value();
    EqCurve curve{1.5f, {}};
    std::string written;
    for (auto _ : state) {
        json::ParseOptions options;
        options.reject_duplicates = false;
        auto value = json::parse(stored, options);
        TrackEqs eqs;
        (void)json::read_value(*value, eqs);
        curve.bands[4] = curve.bands[4] == 0 ? 3.5f : 0.0f;
        persist::insert_track_eq(eqs, "local:1002500", curve);
        written = json::write_text(eqs).value();
        benchmark::DoNotOptimize(written);
    }
}

}  // namespace

BENCHMARK(BM_track_eq_store_5000_curves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_track_eq_store_5000_curves_through_a_json_value)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
