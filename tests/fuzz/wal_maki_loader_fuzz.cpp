// Fuzz target: the loader of compiled skin scripts. Each input is loaded as a script file into a fresh engine
// (its onScriptLoaded runs, under lowered limits so one input stays fast), then the engine ticks, takes a
// player snapshot and is unloaded. Bad bytes must give an error or a capped run, never a crash.

#include "wal/engine/core/script_loader.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/player_events.h"

#include <cstddef>
#include <cstdint>

namespace {

// A clock that stands still: the fuzz run must not depend on the time of day.
class StillClock final : public framework::tasks::Clock {
public:
    framework::tasks::Instant now() const override { return {}; }
    std::int64_t wall_ms() const override { return 1'700'000'000'000; }
    double framework_ms() const override { return 0.0; }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return 3600; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvex::wal::engine;
    static const StillClock clock;
    SkinEngine engine = new_skin_engine(nullptr, clock);
    engine.limits.instructions_per_run = 20'000;
    engine.limits.instructions_per_dispatch = 200'000;
    engine.limits.live_objects = 2'000;
    engine.limits.list_values = 10'000;
    engine.limits.text_bytes = 64 * 1024;
    if (load_maki_script(engine, "fuzz.maki", {data, size}, std::nullopt, "")) {
        tick_skin_engine(engine, 1000.0);
        PlayerSnapshot snapshot = initial_player_snapshot();
        snapshot.status = 1;
        snapshot.volume = 17;
        dispatch_player_events(engine, snapshot);
        tick_skin_engine(engine, 2000.0);
    }
    unload_skin_engine(engine);
    return 0;
}
