// A complete classic skin (twelve 24-bit sheets, text and digit sheets, region, colour and playlist
// files) read with read_wsz and made into the ClassicSkin the windows draw from, as activation does; and
// the preview picture the skins page shows for it.

#include "skins/classic/classic_skin.h"
#include "skins/classic/skin_names.h"
#include "skins/library/skin_preview.h"
#include "skins/support/skin_fixture.h"
#include "skins/wsz/read_wsz.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tolvex;

const std::string& complete_skin() {
    static const std::string bytes = testing::make_zip(testing::complete_skin_entries());
    return bytes;
}

void read_and_make_classic_skin(benchmark::State& state) {
    const std::string& bytes = complete_skin();
    for (auto _ : state) {
        auto data = skins::read_wsz(bytes);
        if (!data) {
            state.SkipWithError(data.error().text().c_str());
            return;
        }
        auto skin = skins::classic_skin_from_data("Complete.wsz", *std::move(data));
        benchmark::DoNotOptimize(skin);
    }
}
BENCHMARK(read_and_make_classic_skin)->Unit(benchmark::kMillisecond);

void classic_preview(benchmark::State& state) {
    const std::string& bytes = complete_skin();
    for (auto _ : state) {
        auto picture = skins::load_skin_task(bytes, skins::SkinKind::Classic);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(classic_preview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
