// Speed of the real modern skins beside the repository (TOLVEX_MODERN_SKINS names another folder), read in
// place: loading and building each skin, from its file's bytes to every container built and its scripts
// started (the target: 300 ms or less each), and one engine tick of each after 300 ticks (6 s) of running
// against a stopped player (the target: 2 ms or less for the heaviest). Without the folder nothing runs.

#include "framework/tasks/fake_clock.h"
#include "wal/archive/skin_loader.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/preview/skin_preview.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tolvex::wal;

constexpr int WARM_UP_TICKS = 300;
// Simulated time between ticks: 300 warm-up ticks end at 6,000 ms, so the first measured tick runs
// at 6,020 ms.
constexpr double TICK_MS = 20.0;

// A folder named by the variable is returned unchecked and wins over the search. Otherwise the
// source tree's parent is tried before its grandparent, and an empty path means that neither holds
// the skins.
fs::path skin_folder() {
    if (const char* named = std::getenv("TOLVEX_MODERN_SKINS"))
        return named;
    for (const fs::path& base : {fs::path(TOLVEX_SOURCE_DIR) / "..", fs::path(TOLVEX_SOURCE_DIR) / ".." / ".."})
        if (fs::is_directory(base / "shared" / "skins" / "modern"))
            return base / "shared" / "skins" / "modern";
    return {};
}

// Binary mode keeps the archive's bytes free of newline translation. A file that cannot be opened
// gives an empty string.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A built engine on one skin, released with it.
class RunningSkin {
public:
    // A skin that fails to load returns early and leaves built() false, so callers must test
    // built() before they use engine(). The objects are built before the first player snapshot is
    // dispatched to them.
    explicit RunningSkin(const std::string& bytes) {
        auto loaded = archive::load_wal_skin(bytes);
        if (!loaded)
            return;
        m_engine = engine::new_skin_engine(std::make_shared<const engine::builder::ModelSkinAccess>(
                                               std::make_shared<const model::SkinModel>(std::move(*loaded))),
                                           m_clock);
        engine::builder::build_gui_objects(m_engine);
        engine::dispatch_player_events(m_engine, engine::initial_player_snapshot());
        m_built = true;
    }
    // Runs after a failed load too, when m_engine is still as default-constructed.
    ~RunningSkin() { engine::unload_skin_engine(m_engine); }
    RunningSkin(const RunningSkin&) = delete;
    RunningSkin& operator=(const RunningSkin&) = delete;

    bool built() const { return m_built; }
    engine::SkinEngine& engine() { return m_engine; }

private:
    // Declared before m_engine, so the clock handed to the engine is constructed first and
    // destroyed last.
    framework::tasks::FakeClock m_clock;
    engine::SkinEngine m_engine;
    bool m_built = false;
};

// The bytes are already in memory, so no disk reading is timed. The skin is destroyed at the end
// of each iteration, so unloading the engine counts towards the time.
void BM_real_skin_load_and_build(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        RunningSkin skin(bytes);
        if (!skin.built()) {
            state.SkipWithError("the skin does not load");
            return;
        }
        benchmark::DoNotOptimize(skin.engine().objects.size());
    }
}

// Loading, building and the warm-up all happen before the timed loop, which measures ticks alone.
void BM_real_skin_tick(benchmark::State& state, const std::string& bytes) {
    RunningSkin skin(bytes);
    if (!skin.built()) {
        state.SkipWithError("the skin does not load");
        return;
    }
    double now = 0.0;
    for (int tick = 0; tick < WARM_UP_TICKS; ++tick)
        engine::tick_skin_engine(skin.engine(), now += TICK_MS);
    // Carries on from the warm-up's time, so the engine sees steady 20 ms steps however long a
    // tick really takes.
    for (auto _ : state)
        engine::tick_skin_engine(skin.engine(), now += TICK_MS);
}

// Paints the same built engine again and again with no tick in between, so script and animation
// time stays out of the result.
void BM_real_skin_main_layout_paint(benchmark::State& state, const std::string& bytes) {
    RunningSkin skin(bytes);
    if (!skin.built()) {
        state.SkipWithError("the skin does not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(preview::paint_main_layout(skin.engine(), preview::PaintCut::WholeLayout));
}

// The value exists for its initialiser, which runs before main() and so registers the benchmarks
// before BENCHMARK_MAIN starts them.
const bool REGISTERED = [] {
    const fs::path folder = skin_folder();
    if (folder.empty() || !fs::is_directory(folder)) {
        std::fprintf(stderr, "no folder of real modern skins (set TOLVEX_MODERN_SKINS): nothing to measure\n");
        return false;
    }
    std::vector<fs::path> files;
    // Subfolders are not entered, and the extension must match exactly: "a.WAL" is passed over.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".wal")
            files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the report's order the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        const std::string bytes = file_bytes(file);
        // The registered benchmark keeps its own copy of the bytes, so the local string may end
        // with this loop round.
        benchmark::RegisterBenchmark(("BM_real_skin_load_and_build/" + name).c_str(), BM_real_skin_load_and_build,
                                     bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_real_skin_tick/" + name).c_str(), BM_real_skin_tick, bytes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_real_skin_main_layout_paint/" + name).c_str(), BM_real_skin_main_layout_paint,
                                     bytes)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
