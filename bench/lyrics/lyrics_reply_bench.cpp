// Reading a lyrics reply as large as the client lets one be, its synced text dense with time tags: every
// line a run of tags before a short text (the target: under 50 ms), and the same size as ordinary lines.

#include "framework/json/parse.h"
#include "lyrics/lyrics_reply.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using tolvex::lyrics::MAX_LYRICS_REPLY_BYTES;
using tolvex::lyrics::parse_lyrics_reply;

// A reply object whose "syncedLyrics" fills the byte cap with `line` repeated.
framework::json::Value reply_of(const std::string& line) {
    std::string synced;
    const std::size_t budget = MAX_LYRICS_REPLY_BYTES - 64;
    while (synced.size() + line.size() < budget)
        synced += line;
    return framework::json::Value{{"syncedLyrics", synced}, {"plainLyrics", nullptr}, {"instrumental", false}};
}

void dense_tags(benchmark::State& state) {
    const auto reply = reply_of("[01:02.50][01:03.25][01:04.00][01:05.75][01:06.50][01:07.25]la\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_lyrics_reply(reply));
}
BENCHMARK(dense_tags)->Unit(benchmark::kMillisecond);

void ordinary_lines(benchmark::State& state) {
    const auto reply = reply_of("[01:02.50] Some words of an ordinary line to sing along to\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_lyrics_reply(reply));
}
BENCHMARK(ordinary_lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
