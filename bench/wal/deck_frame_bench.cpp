// One playing frame of Deck, the skin the end-to-end runs drive (drawn in code, with its stop button,
// compact layout and a script answering playback): the player's state handed in with the position moved on,
// the engine's tick, the page update step over the objects of its shown windows, and the visualiser feed's
// picture. The target: 2 ms or less a frame. The second form marks every object changed in every frame, so
// the update step recomputes every view from the render caches (the worst a busy script can ask).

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
#include "support/wal/deck_skin_fixture.h"
#include "support/wal/maki_assembler.h"
#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/player_events.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace tolvex;
namespace modern = tolvex::pages::modern;

// Deck with a script that stores and shows the playback state, as in the end-to-end runs.
std::optional<std::string> deck_with_script() {
    const auto script = testing::assemble_maki(testing::DECK_STATE_SCRIPT);
    if (!script)
        return std::nullopt;
    return testing::make_zip(testing::deck_skin_files(
        "scripts/deck.maki", {{"scripts/deck.maki", std::string(script->begin(), script->end())}},
        testing::DeckControls::Full));
}

enum class Marked { Script, Everything };

void deck_playing_frame(benchmark::State& state, Marked marked) {
    framework::reactive::Runtime runtime;
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    const framework::tasks::RealClock clock;
    const auto bytes = deck_with_script();
    if (!bytes) {
        state.SkipWithError("Deck's script did not assemble");
        framework::storage::install_storage(nullptr);
        return;
    }
    auto loaded = skins::load_wal_skin(*bytes);
    if (!loaded) {
        state.SkipWithError("Deck did not load");
        framework::storage::install_storage(nullptr);
        return;
    }
    modern::ModernHostState host_state;
    host_state.engine =
        wal::engine::new_skin_engine(std::make_shared<const wal::engine::builder::ModelSkinAccess>(*loaded), clock);
    host_state.skin_id = "Deck.wal";
    host_state.windows = framework::reactive::create_signal(std::vector<modern::SkinWindow>{});
    host_state.owner = framework::reactive::current_owner();
    const std::uint64_t generation = modern::next_host_generation();
    host_state.generation = generation;
    modern::install_host_state(std::move(host_state));
    std::uint32_t objects = 0;
    (void)modern::with_host_state([&objects](modern::ModernHostState& host) {
        wal::engine::builder::build_gui_objects(host.engine);
        objects = std::uint32_t(host.engine.objects.size());
    });
    modern::modern_page_wiring();
    // Every object has its view signal, as the shown windows' elements ask for them.
    for (std::uint32_t object = 0; object < objects; ++object)
        (void)modern::object_view_signal(object);
    auto vis = framework::reactive::create_signal(modern::VisData{});

    wal::engine::PlayerSnapshot player;
    player.title = "Tone";
    player.artist = "Test signal";
    player.status = 1;
    player.length_ms = 60'000;
    player.volume = 200;
    double now_ms = 0;
    std::uint32_t frame = 0;
    for (auto _ : state) {
        now_ms += 20;
        player.position_ms = static_cast<std::int32_t>(now_ms) % player.length_ms;
        (void)modern::with_host_state([&player, now_ms, marked](modern::ModernHostState& host) {
            wal::engine::dispatch_player_events(host.engine, player);
            wal::engine::tick_skin_engine(host.engine, now_ms);
            if (marked == Marked::Everything)
                for (std::uint32_t object = 0; object < host.engine.objects.size(); ++object)
                    wal::engine::mark_changed(host.engine, object);
        });
        modern::modern_page_wiring();
        vis.set(modern::synthetic_vis(++frame));
    }
    modern::release_host_generation(generation);
    framework::storage::install_storage(nullptr);
}
void modern_deck_playing_frame(benchmark::State& state) {
    deck_playing_frame(state, Marked::Script);
}
BENCHMARK(modern_deck_playing_frame)->Unit(benchmark::kMicrosecond);

void modern_deck_playing_frame_all_changed(benchmark::State& state) {
    deck_playing_frame(state, Marked::Everything);
}
BENCHMARK(modern_deck_playing_frame_all_changed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
