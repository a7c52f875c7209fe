// Reading pasted links: a typical share link (the target: under 5 µs) and texts of 4 KiB to 64 KiB that
// the parser must still read in one pass (a long query after a short link, and a long run of path
// separators), so the time grows with the length alone.

#include "plugins/links/pasted_link.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using tolvex::plugins::links::parse_pasted_link;

void typical_link(benchmark::State& state) {
    const std::string text = "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PL0123456789&index=3";
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_pasted_link(text));
}
BENCHMARK(typical_link);

void long_query(benchmark::State& state) {
    std::string text = "https://youtu.be/dQw4w9WgXcQ?";
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "k=v&";
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_pasted_link(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(long_query)->RangeMultiplier(4)->Range(4 << 10, 64 << 10)->Complexity(benchmark::oN);

void long_path(benchmark::State& state) {
    const std::string text = "https://soundcloud.com/" + std::string(static_cast<std::size_t>(state.range(0)), '/');
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_pasted_link(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(long_path)->RangeMultiplier(4)->Range(4 << 10, 64 << 10)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
