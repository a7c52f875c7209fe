// Benchmarks of the reactive core's two hot paths: one write that wakes one effect (every slider drag
// and position tick), and a batch that updates many signals, each read by its own memo (a list refresh).
// Targets on the development machine: under 1 µs, and under 5 ms for 10,000 signals.

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace framework::reactive;

void BM_reactive_signal_write(benchmark::State& state, int) {
    Runtime runtime;
    auto position = create_signal(0);
    std::int64_t seen = 0;
    create_effect([&] { seen += position.get(); });
    int next = 0;
    for (auto _ : state)
        position.set(++next);
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_reactive_signal_write, wakes_one_effect, 0);

void BM_reactive_batch(benchmark::State& state, int count) {
    Runtime runtime;
    std::vector<Signal<int>> signals;
    std::vector<Memo<int>> memos;
    signals.reserve(count);
    memos.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto signal = create_signal(0);
        signals.push_back(signal);
        memos.push_back(create_memo([signal] { return signal.get() * 2 + 1; }));
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        batch([&] {
            for (const auto& signal : signals)
                signal.set(round);
        });
    }
    benchmark::DoNotOptimize(memos.back().get_untracked());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_CAPTURE(BM_reactive_batch, 10000_signals_one_memo_each, 10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
