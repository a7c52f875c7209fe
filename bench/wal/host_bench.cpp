// The modern skin host's per-frame work on a generated skin of 1,000 objects: the update step with nothing
// changed (the target: 20 µs) and one frame of the engine followed by the update step (the target: 2 ms
// with the visualiser's frame), and the update step with all 1,000 on screen and marked changed. The skin
// is generated as the tests generate theirs.

#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/tasks/real_clock.h"
#include "pages/modern/frame_tick.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/object_view_signal.h"
#include "pages/modern/page_update.h"
#include "skins/library/modern_skin.h"
#include "support/zip_fixture.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace tolvex;
namespace modern = tolvex::pages::modern;

std::string thousand_objects() {
    std::string layers;
    for (int i = 0; i < 1000; ++i)
        layers += "<layer id=\"l" + std::to_string(i) + "\" x=\"" + std::to_string(i % 100) + "\" y=\"" +
                  std::to_string(i / 100) + "\" w=\"4\" h=\"4\"/>";
    return testing::make_zip({{"skin.xml",
                               "<WinampAbstractionLayer><container id=\"main\"><layout id=\"normal\" "
                               "w=\"200\" h=\"100\">" +
                                   layers + "</layout></container></WinampAbstractionLayer>"}});
}

// Installs a host state for the generated skin: its generation, none when the skin did not load.
std::optional<std::uint64_t> install_bench_host(const framework::tasks::Clock& clock) {
    auto loaded = skins::load_wal_skin(thousand_objects());
    if (!loaded)
        return std::nullopt;
    modern::ModernHostState state;
    state.engine =
        wal::engine::new_skin_engine(std::make_shared<const wal::engine::builder::ModelSkinAccess>(*loaded), clock);
    state.skin_id = "bench.wal";
    state.windows = framework::reactive::create_signal(std::vector<modern::SkinWindow>{});
    state.owner = framework::reactive::current_owner();
    const std::uint64_t generation = modern::next_host_generation();
    state.generation = generation;
    modern::install_host_state(std::move(state));
    (void)modern::with_host_state(
        [](modern::ModernHostState& host) { wal::engine::builder::build_gui_objects(host.engine); });
    modern::modern_page_wiring();
    return generation;
}

void modern_update_step_idle(benchmark::State& state) {
    framework::reactive::Runtime runtime;
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    const framework::tasks::RealClock clock;
    const auto generation = install_bench_host(clock);
    if (!generation) {
        state.SkipWithError("the generated skin did not load");
        return;
    }
    for (auto _ : state)
        modern::modern_page_wiring();
    modern::release_host_generation(*generation);
    framework::storage::install_storage(nullptr);
}
BENCHMARK(modern_update_step_idle)->Unit(benchmark::kMicrosecond);

void modern_engine_frame(benchmark::State& state) {
    framework::reactive::Runtime runtime;
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    const framework::tasks::RealClock clock;
    const auto generation = install_bench_host(clock);
    if (!generation) {
        state.SkipWithError("the generated skin did not load");
        return;
    }
    double now_ms = 0;
    std::uint32_t frame = 0;
    for (auto _ : state) {
        now_ms += 20;
        (void)modern::with_host_state(
            [now_ms](modern::ModernHostState& host) { wal::engine::tick_skin_engine(host.engine, now_ms); });
        modern::modern_page_wiring();
        benchmark::DoNotOptimize(modern::synthetic_vis(++frame));
    }
    modern::release_host_generation(*generation);
    framework::storage::install_storage(nullptr);
}
BENCHMARK(modern_engine_frame)->Unit(benchmark::kMicrosecond);

// Every one of the 1,000 objects on screen (a view signal each) and marked changed in every frame: the
// update step computes 1,000 views from the caches and writes none, since none differs.
void modern_update_step_all_views(benchmark::State& state) {
    framework::reactive::Runtime runtime;
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    const framework::tasks::RealClock clock;
    const auto generation = install_bench_host(clock);
    if (!generation) {
        state.SkipWithError("the generated skin did not load");
        return;
    }
    std::uint32_t objects = 0;
    (void)modern::with_host_state(
        [&objects](modern::ModernHostState& host) { objects = std::uint32_t(host.engine.objects.size()); });
    for (std::uint32_t object = 0; object < objects; ++object)
        (void)modern::object_view_signal(object);
    for (auto _ : state) {
        (void)modern::with_host_state([objects](modern::ModernHostState& host) {
            for (std::uint32_t object = 0; object < objects; ++object)
                wal::engine::mark_changed(host.engine, object);
        });
        modern::modern_page_wiring();
    }
    modern::release_host_generation(*generation);
    framework::storage::install_storage(nullptr);
}
BENCHMARK(modern_update_step_all_views)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
