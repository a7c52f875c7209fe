// The script engine's speed: one handler that counts through 2,000,000 instructions (the target: 15 ms or
// less), one that makes 100,000 texts through native calls, and one frame of a skin with 5,000 objects and
// 50 running timers, a player snapshot followed by a tick (the target: 1 ms or less per frame). Each prints
// its target beside its figure.

#include "bench_script.h"
#include "framework/tasks/fake_clock.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/core/script_loader.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/maki/opcodes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tolvex;
using namespace tolvex::wal::engine;
using Op = wal::maki::Opcode;

constexpr std::uint8_t byte(Op op) {
    return static_cast<std::uint8_t>(op);
}

// onQuit resets a counter and counts it up while it is below the bound: five instructions a round, after
// the instructions `body` adds to each round (it is given the script and its System variable).
template <typename Body>
std::vector<std::uint8_t> counting_script(std::uint32_t rounds, Body body) {
    bench::BenchScript script;
    const std::uint32_t system = script.add_class("System");
    const std::uint32_t on_quit = script.add_method(system, "onQuit");
    const std::uint32_t sys = script.add_variable(system, 0, true);
    const std::uint32_t i = script.add_variable(2);
    const std::uint32_t bound = script.add_variable(2, rounds);
    const std::uint32_t zero = script.add_variable(2);
    script.add_event(sys, on_quit, script.here());
    script.op(byte(Op::PushVar), i);
    script.op(byte(Op::PushVar), zero);
    script.op(byte(Op::Assign));
    script.op(byte(Op::Pop));
    const std::uint32_t loop = script.here();
    body(script, system, sys, i);
    script.op(byte(Op::PushVar), i);
    script.op(byte(Op::PreInc));
    script.op(byte(Op::PushVar), bound);
    script.op(byte(Op::Lt));
    script.jump(byte(Op::JumpIfTrue), loop);
    script.op(byte(Op::Return));
    return script.bytes();
}

std::vector<std::uint8_t> counting_script(std::uint32_t rounds) {
    return counting_script(rounds, [](bench::BenchScript&, std::uint32_t, std::uint32_t, std::uint32_t) {});
}

void BM_script_dispatch(benchmark::State& state) {
    framework::tasks::FakeClock clock;
    SkinEngine engine = new_skin_engine(nullptr, clock);
    // 4 + 5 x 399,990 + 1 instructions: just under the 2,000,000 a handler may run.
    const auto s = load_maki_script(engine, "count.maki", counting_script(399'990), std::nullopt, "");
    const std::uint32_t target = engine.scripts[*s].system_object;
    for (auto _ : state)
        benchmark::DoNotOptimize(run_maki_event(engine, target, "onQuit", {}));
    if (!engine.errors.empty())
        state.SkipWithError(engine.errors.front().c_str());
    state.counters["instructions"] = 1'999'955;
    state.SetLabel("target: 15 ms");
}
BENCHMARK(BM_script_dispatch)->Name("BM_script_dispatch/loop_2e6")->Unit(benchmark::kMillisecond);

// onQuit turns a counter into a text 100,000 times through a native call: a new text and a call each round,
// the work the guards on the scripts' memory see.
std::vector<std::uint8_t> texts_script(std::uint32_t rounds) {
    return counting_script(rounds,
                           [](bench::BenchScript& script, std::uint32_t system, std::uint32_t sys, std::uint32_t i) {
                               script.op(byte(Op::PushVar), sys);
                               script.op(byte(Op::PushVar), i);
                               script.op(byte(Op::CallMethod), script.add_method(system, "integerToString"));
                               script.op(byte(Op::Pop));
                           });
}

void BM_script_texts(benchmark::State& state) {
    framework::tasks::FakeClock clock;
    SkinEngine engine = new_skin_engine(nullptr, clock);
    const auto s = load_maki_script(engine, "texts.maki", texts_script(100'000), std::nullopt, "");
    const std::uint32_t target = engine.scripts[*s].system_object;
    for (auto _ : state)
        benchmark::DoNotOptimize(run_maki_event(engine, target, "onQuit", {}));
    if (!engine.errors.empty())
        state.SkipWithError(engine.errors.front().c_str());
    state.counters["texts"] = 100'000;
}
BENCHMARK(BM_script_texts)->Name("BM_script_texts/int_to_string_1e5")->Unit(benchmark::kMillisecond);

// 50 timers with a delay of 0 (so each fires every frame), each handler counting once.
std::vector<std::uint8_t> timers_script(std::uint32_t timers) {
    bench::BenchScript script;
    const std::uint32_t system = script.add_class("System");
    const std::uint32_t timer = script.add_class("Timer");
    const std::uint32_t on_loaded = script.add_method(system, "onScriptLoaded");
    const std::uint32_t on_timer = script.add_method(timer, "onTimer");
    const std::uint32_t set_delay = script.add_method(timer, "setDelay");
    const std::uint32_t start = script.add_method(timer, "start");
    const std::uint32_t sys = script.add_variable(system, 0, true);
    const std::uint32_t count = script.add_variable(2);
    const std::uint32_t zero = script.add_variable(2);
    std::vector<std::uint32_t> variables;
    for (std::uint32_t k = 0; k < timers; ++k)
        variables.push_back(script.add_variable(timer, 0, true, true));
    script.add_event(sys, on_loaded, script.here());
    for (const std::uint32_t t : variables) {
        script.op(byte(Op::PushVar), t);
        script.op(byte(Op::PushVar), zero);
        script.op(byte(Op::CallMethod), set_delay);
        script.op(byte(Op::Pop));
        script.op(byte(Op::PushVar), t);
        script.op(byte(Op::CallMethod), start);
        script.op(byte(Op::Pop));
    }
    script.op(byte(Op::Return));
    const std::uint32_t handler = script.here();
    script.op(byte(Op::PushVar), count);
    script.op(byte(Op::PreInc));
    script.op(byte(Op::Pop));
    script.op(byte(Op::Return));
    for (const std::uint32_t t : variables)
        script.add_event(t, on_timer, handler);
    return script.bytes();
}

// A layout holding 5,000 objects: texts that show the time, seek and volume sliders, and layers.
void build_objects(SkinEngine& engine, std::size_t count) {
    const auto layout = new_gui_object(engine, 0xFFFFFFFFu, WidgetKind::Layout, "Layout", {{"id", "main"}});
    gui_record(engine, *layout)->parent.reset();
    gui_record(engine, *layout)->rect = {0, 0, 800, 600};
    std::uint32_t group = *layout;
    for (std::size_t k = 0; k < count; ++k) {
        const std::string x = std::to_string(k % 700);
        if (k % 50 == 0) {
            group = *new_gui_object(engine, *layout, WidgetKind::Group, "Group",
                                    {{"x", x}, {"y", "10"}, {"w", "100"}, {"h", "100"}});
        } else if (k % 10 == 1) {
            (void)new_gui_object(engine, group, WidgetKind::Text, "Text", {{"display", "time"}, {"x", x}});
        } else if (k % 10 == 2) {
            (void)new_gui_object(engine, group, WidgetKind::Slider, "Slider",
                                 {{"action", k % 20 == 2 ? "seek" : "volume"}, {"w", "100"}, {"h", "10"}});
        } else {
            (void)new_gui_object(engine, group, WidgetKind::Layer, "Layer",
                                 {{"x", x}, {"y", "4"}, {"w", "16"}, {"h", "16"}});
        }
    }
    layout_object(engine, *layout);
}

void BM_wal_frame(benchmark::State& state) {
    framework::tasks::FakeClock clock;
    SkinEngine engine = new_skin_engine(nullptr, clock);
    build_objects(engine, 5000);
    (void)load_maki_script(engine, "timers.maki", timers_script(50), std::nullopt, "");
    PlayerSnapshot snapshot = initial_player_snapshot();
    snapshot.status = 1;
    snapshot.length_ms = 240'000;
    double now = 0.0;
    for (auto _ : state) {
        now += 16.0;
        snapshot.position_ms = static_cast<std::int32_t>(now) % snapshot.length_ms;
        dispatch_player_events(engine, snapshot);
        tick_skin_engine(engine, now);
        // The page host takes what changed and what the scripts asked for once a frame.
        engine.changed.clear();
        engine.pending_actions.clear();
    }
    if (!engine.errors.empty())
        state.SkipWithError(engine.errors.front().c_str());
    state.SetLabel("target: 1 ms");
}
BENCHMARK(BM_wal_frame)->Name("BM_wal_frame/objects_5000_timers_50")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
