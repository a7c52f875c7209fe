// One frame of the classic visualiser as its 33 ms timer runs it while something plays: 19 bands and 76
// samples of the stand-in pattern, the peaks, and both pictures (76 × 16 and 38 × 5, enlarged four
// times). The target: 0.5 ms.

#include "framework/reactive/runtime.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "settings/settings_store.h"
#include "skins/classic/classic_skin.h"
#include "skins/classic/classic_vis.h"
#include "skins/support/skin_fixture.h"
#include "skins/wsz/read_wsz.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tolvex;

void classic_vis_frame(benchmark::State& state) {
    framework::reactive::Runtime runtime;
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    settings::init();
    auto data = skins::read_wsz(testing::make_zip(testing::complete_skin_entries()));
    if (!data) {
        state.SkipWithError("the generated skin did not read");
        return;
    }
    auto vis = skins::make_classic_vis_state(skins::classic_skin_from_data("Complete.wsz", *std::move(data)),
                                             [] { return false; });
    for (auto _ : state)
        skins::classic_vis(*vis, true);
    framework::storage::install_storage(nullptr);
}
BENCHMARK(classic_vis_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
