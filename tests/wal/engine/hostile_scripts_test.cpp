/*
 * Feeds the engine damaged script binaries and scripts that run, nest, allocate or store without
 * end, and checks that each ends in an error or a disabled script while the engine stays usable.
 * Most tests assemble a small script, load it into the fixture's engine, raise an event and then
 * read the engine's own tables: the errors, the value stack, the event depth and the count of live
 * objects. Tests of a cap first lower it where its usual size would be slow to reach. Script
 * variables are read back by index in the order they are declared, with sys at 0.
 */
#include "framework/log/log.h"
#include "support/wal/skin_fixture.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/natives/script_natives.h"
#include "wal/engine/skin_objects/engine_tick.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/maki/value/value_reading.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tolvex::wal::engine {
namespace {

using maki::MakiValue;

// A script that uses every table and a little of everything, for cutting and corrupting.
constexpr std::string_view VALID_SCRIPT = R"(
    class System
    class Timer
    class List
    var sys System listen
    var t Timer listen create
    var l List create
    var out string "out"
    var n int 3
    event sys onScriptLoaded start
    event t onTimer tick
    start: push sys; push "hello"; push out; call System.setPublicString argc 2; pop
           push l; push n; call List.addItem; pop; push t; call Timer.start; pop; ret
    tick: push n; preinc; pop; ret
)";

// Counts the slots in use; must match the engine's own count.
std::size_t live_slots(const SkinEngine& engine) {
    // Walks the object table instead of trusting engine.live_objects, so an object made or freed
    // without a change to that count shows up as a difference.
    std::size_t live = 0;
    for (const ObjectSlot& slot : engine.objects)
        live += slot.is_free() ? 0 : 1;
    return live;
}

class HostileScripts : public SkinFixture {};

// Tries each length from zero bytes to one byte short of the whole, so the cut falls inside every
// table and inside the code. A failed load must leave no objects or scripts behind, whatever was
// already read before the data ran out.
TEST_F(HostileScripts, every_cut_of_a_valid_script_fails_its_load_with_one_error) {
    const auto bytes = testing::assemble_maki_or_fail(VALID_SCRIPT);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // A new engine for each cut keeps the error count at one and stops leftovers of one load
        // from hiding in the next.
        SkinEngine fresh = new_skin_engine(nullptr, clock);
        const std::span<const std::uint8_t> cut(bytes.data(), length);
        EXPECT_EQ(load_maki_script(fresh, "cut.maki", cut, std::nullopt, ""), std::nullopt) << length;
        ASSERT_EQ(fresh.errors.size(), 1u) << length;
        EXPECT_TRUE(fresh.objects.empty());
        EXPECT_TRUE(fresh.scripts.empty());
    }
    // The uncut bytes must load, or the failures above would prove nothing about the cuts. The
    // load also runs onScriptLoaded, which stores "hello" under the name "out".
    SkinEngine whole = new_skin_engine(nullptr, clock);
    EXPECT_TRUE(load_maki_script(whole, "whole.maki", bytes, std::nullopt, ""));
    EXPECT_EQ(whole.script_store["out"], "hello");
}

struct LieCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    std::string_view name;
    std::string_view patch;  // added to the valid script
};

// Most rows leave the tables as they are and change only the number that announces them: the
// script declares three classes and two events, while the patches claim five and three. The last
// two rows keep the counts and add an entry that points outside a table, such as a string for
// variable 77 when five variables are declared.
const LieCase LIES[] = {
    {"too_many_classes", "count classes 5"},
    {"too_many_methods", "count methods 40"},
    {"too_many_variables", "count variables 9"},
    {"too_many_strings", "count strings 7"},
    {"too_many_events", "count events 3"},
    {"code_longer_than_the_file", "codelength 100000"},
    {"too_few_methods", "count methods 1"},
    {"string_of_a_missing_variable", "string #77 \"x\""},
    {"event_of_a_missing_method", "event sys #99 #0"},
};

class LyingCounts : public HostileScripts, public ::testing::WithParamInterface<LieCase> {};

TEST_P(LyingCounts, fail_the_load_cleanly) {
    std::string source(VALID_SCRIPT);
    source += "\n";
    source += GetParam().patch;
    const auto bytes = testing::assemble_maki_or_fail(source);
    EXPECT_EQ(load_maki_script(engine, "lies.maki", bytes, std::nullopt, ""), std::nullopt);
    EXPECT_EQ(engine.errors.size(), 1u);
    EXPECT_TRUE(engine.objects.empty());
}

INSTANTIATE_TEST_SUITE_P(Engine, LyingCounts, ::testing::ValuesIn(LIES),
                         [](const auto& info) { return std::string(info.param.name); });

// Five handlers share one event, so a single raise runs through bad variable, method, class and
// jump targets and an instruction cut short by the end of the code. The sixth handler starts at an
// offset far outside the code.
TEST_F(HostileScripts, bad_indices_and_operands_past_the_end_give_errors_and_values_never_a_crash) {
    const std::uint16_t s = load(R"(
        class System
        class List
        var sys System listen
        event sys onQuit a
        event sys onQuit b
        event sys onQuit c
        event sys onQuit d
        event sys onQuit e
        event sys onQuit #4000000000
        a: push #999; popto #999; push #12345; delete; pop; ret
        b: push sys; call #999 argc 2; new #4294967295; new #99999; member #7; pop; ret
        c: push sys; push 1; calln System.getId 200; pop; ret
        d: callf +1000000; ret
        e: bytes 70 01
    )");
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.errors.empty());
    // The handlers break off at odd points with values still pushed, so an empty stack here shows
    // that the engine drops what a run leaves behind.
    EXPECT_TRUE(engine.value_stack.empty());
    EXPECT_EQ(engine.event_depth, 0u);
    // A bad index is reported but does not disable the script, unlike running into one of the caps
    // tested below.
    EXPECT_TRUE(engine.scripts[s].enabled);
}

// The two pushed values give the instruction under test something to take, and the zero bytes
// after it serve as its operand and as the code that follows.
TEST_F(HostileScripts, no_byte_value_as_an_instruction_crashes_the_run) {
    for (int byte = 0; byte < 256; ++byte) {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "%02X", byte);
        std::string source =
            "class System\nvar sys System listen\nevent sys onQuit start\nstart: push sys; push 1;"
            "bytes " +
            std::string(hex) + " 00 00 00 00 00 00 00 00";
        const std::uint16_t s = load(source);
        (void)raise(s, "onQuit");
        // Must hold for instructions that take both values, one or none of them, since the engine
        // has to clear the rest when the run ends.
        EXPECT_TRUE(engine.value_stack.empty()) << byte;
    }
    EXPECT_EQ(engine.event_depth, 0u);
}

// The handler raises its own event and then jumps back, so a limit on nesting alone would not end
// it: a refused call is simply followed by the next. Only a count that spans the whole dispatch,
// nested runs included, brings it to a stop.
TEST_F(HostileScripts, a_nested_event_bomb_ends_at_the_dispatch_budget_and_the_engine_keeps_ticking) {
    engine.limits.instructions_per_dispatch = 1'000'000;
    const std::uint16_t bomb = load(R"(
        class System
        var sys System listen
        event sys onQuit again
        again: push sys; call System.onQuit; pop; jmp again
    )",
                                    "bomb.maki");
    // A second script in the same engine shows that disabling one script leaves the timers and
    // handlers of another running.
    const std::uint16_t steady = load(R"(
        class System
        class Timer
        var sys System listen
        var t Timer listen create
        var n int 0
        event sys onScriptLoaded start
        event t onTimer tick
        start: push t; push 10; call Timer.setDelay; pop; push t; call Timer.start; pop; ret
        tick: push n; preinc; pop; ret
    )",
                                      "steady.maki");
    // Has to exist before the event is raised, because the message is logged during that run.
    framework::log::Capture capture;
    (void)raise(bomb, "onQuit");
    EXPECT_FALSE(engine.scripts[bomb].enabled);
    EXPECT_TRUE(engine.scripts[steady].enabled);
    EXPECT_TRUE(capture.contains(framework::log::Level::Error, ENGINE_LOG_TARGET,
                                 "maki: bomb.maki: script disabled: ran past 1000000 instructions in one dispatch"));
    EXPECT_EQ(engine.event_depth, 0u);
    EXPECT_TRUE(engine.value_stack.empty());
    tick_skin_engine(engine, 20.0);
    tick_skin_engine(engine, 40.0);
    // The ticks are 20 ms apart and the delay is 10 ms, yet the handler runs twice and not four
    // times: a late timer fires once in a tick and does not catch up.
    EXPECT_EQ(variable(steady, 2).int_payload(), 2);
    (void)raise(bomb, "onQuit");  // a disabled script runs no more
    EXPECT_EQ(engine.guard.instructions, 0u);
}

// A clock whose monotonic time moves one millisecond every time it is read.
class CreepingClock final : public framework::tasks::Clock {
public:
    // Time passes only by being read, so a 250 ms budget is used up after about 250 reads, with no
    // real waiting and the same result on a slow or a fast machine.
    framework::tasks::Instant now() const override {
        return framework::tasks::Instant(std::chrono::milliseconds(++m_reads));
    }
    std::int64_t wall_ms() const override { return 0; }
    double framework_ms() const override { return 0.0; }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return 0; }

private:
    // Mutable because now() is const in the clock interface but has to count its reads.
    mutable std::int64_t m_reads = 0;
};

TEST(DispatchTimeBudget, ends_a_dispatch_that_runs_past_its_wall_clock_time) {
    CreepingClock creeping;
    // Builds its own engine because the fixture's engine runs on another clock.
    SkinEngine engine = new_skin_engine(nullptr, creeping);
    const auto bytes = testing::assemble_maki_or_fail(R"(
        class System
        var sys System listen
        event sys onQuit again
        again: push sys; call System.onQuit; pop; jmp again
    )");
    const auto s = load_maki_script(engine, "slow.maki", bytes, std::nullopt, "");
    ASSERT_TRUE(s);
    framework::log::Capture capture;
    (void)run_maki_event(engine, engine.scripts[*s].system_object, "onQuit", {});
    EXPECT_FALSE(engine.scripts[*s].enabled);
    // The nesting errors fill the kept list; the disabling is always logged.
    EXPECT_TRUE(capture.contains(framework::log::Level::Error, ENGINE_LOG_TARGET,
                                 "maki: slow.maki: script disabled: ran past 250 ms in one dispatch"));
    // Also checks that the clock is read often enough: at 1 ms a read, 250 ms must pass within
    // 2,000,000 instructions, which is a read at least every 8,000 instructions on average.
    EXPECT_LT(engine.guard.instructions, 2'000'000u);
}

TEST_F(HostileScripts, a_bit_list_set_far_away_stops_at_the_list_cap_without_allocating) {
    const std::uint16_t s = load(R"(
        class System
        class BitList
        var sys System listen
        var bits BitList create
        event sys onQuit start
        start: push bits; push true; push 2147483647; call BitList.setItem; pop; ret
    )");
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_EQ(engine.errors.back(), "test.maki: script disabled: a list longer than 1000000 values");
    // Setting index 2147483647 would need a list of 2147483648 values. The list is still empty, so
    // the cap is checked before the list grows.
    EXPECT_TRUE(engine.objects[variable(s, 1).object_id()].body->list.empty());
}

// Each list of 600 is just within the cap for one list. The second would bring the total to 1200,
// past 1000, so the total has to be checked on its own. Assigning a new list to the variable does
// not free the old one.
TEST_F(HostileScripts, many_lists_under_the_list_cap_stop_at_the_engine_total) {
    engine.limits.list_values = 600;
    engine.limits.all_list_values = 1000;
    const std::uint16_t s = load(R"(
        class System
        class BitList
        var sys System listen
        var l BitList
        event sys onQuit start
        start: push l; new BitList; assign; pop; push l; push 600; call BitList.setSize; pop; jmp start
    )");
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_EQ(engine.errors.back(), "test.maki: script disabled: lists holding more than 1000 values");
    // Only the first list is counted; the refused growth must not be added to the total.
    EXPECT_EQ(engine.list_values, 600u);
}

// The key grows by one letter each round, because storing under the same key again would replace
// the value and never fill the store.
TEST_F(HostileScripts, stored_values_stop_at_the_store_cap) {
    // Counting keys and values, the host's entry takes 15 bytes and the script's take 12, 13, 14,
    // 15 and 16, which makes 85. The next needs 17 and would reach 102, so it is refused.
    engine.limits.store_bytes = 100;
    engine.script_store["kept"] = "by the host";
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var key string "k"
        event sys onQuit start
        start: push key; push key; push "k"; add; assign; pop
               push sys; push "0123456789"; push key; call System.setPublicString argc 2; pop; jmp start
    )");
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_EQ(engine.errors.back(), "test.maki: script disabled: stored values past 100 bytes");
    std::size_t bytes = 0;
    for (const auto& [key, value] : engine.script_store)
        bytes += key.size() + value.size();
    EXPECT_LE(bytes, 100u);
    EXPECT_EQ(stored("kept"), "by the host");
}

TEST_F(HostileScripts, a_loop_that_only_pushes_stops_at_the_stack_cap) {
    engine.limits.stack_cells = 100;
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        event sys onQuit start
        start: push sys; jmp start
    )");
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_EQ(engine.errors.back(), "test.maki: script disabled: more than 100 cells on the value stack");
    // Disabling the script has to clear its 100 cells as well, or the next script would start with
    // a full stack.
    EXPECT_TRUE(engine.value_stack.empty());
    // Events that nest until the stack is full stop there too: each run holds three cells while the next
    // runs, and pushes four of its own before its call.
    const std::uint16_t t = load(R"(
        class System
        var sys System listen
        var runs int 0
        event sys onStop nested
        nested: push runs; preinc; pop; push sys; push sys; push sys; push sys; call System.onStop; ret
    )");
    (void)raise(t, "onStop");
    EXPECT_FALSE(engine.scripts[t].enabled);
    // The counter goes up before the four pushes, so the run that hits the cap is counted too.
    EXPECT_EQ(variable(t, 1).int_payload(), 34);  // 33 runs hold 99 cells; the 34th fills the 100th
    EXPECT_TRUE(engine.value_stack.empty());
    EXPECT_EQ(engine.event_depth, 0u);
}

// Twenty doublings take 16 bytes to exactly 16777216, which still fits. The next one is refused in
// the add, before the assignment, so the variable keeps its last allowed text.
TEST_F(HostileScripts, a_doubling_text_stops_at_the_text_cap) {
    const std::uint16_t s = load(R"(
        class System
        var sys System listen
        var text string "0123456789abcdef"
        event sys onQuit start
        start: push text; push text; push text; add; assign; pop; jmp start
    )");
    (void)raise(s, "onQuit");
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_EQ(engine.errors.back(), "test.maki: script disabled: a text longer than 16777216 bytes");
    EXPECT_LE(variable(s, 1).text().size(), engine.limits.text_bytes);
}

TEST_F(HostileScripts, new_groups_made_every_tick_stop_at_the_object_cap) {
    skin.groups["grp"] = {{WidgetKind::Layer, "Layer", {{"id", "inner"}}}};
    const std::uint16_t s = load(R"(
        class System
        class Timer
        class Group
        var sys System listen
        var t Timer listen create
        var g Group
        event sys onScriptLoaded start
        event t onTimer grow
        start: push t; push 10; call Timer.setDelay; pop; push t; call Timer.start; pop; ret
        grow: push g; push sys; push "grp"; call System.newGroup; assign; pop; jmp grow
    )");
    // The handler loops without returning, so its first firing already runs into the cap. The
    // later ticks check that the disabled script makes nothing more.
    for (double now = 10.0; now <= 40.0; now += 10.0)
        tick_skin_engine(engine, now);
    EXPECT_FALSE(engine.scripts[s].enabled);
    EXPECT_EQ(engine.errors.back(), "test.maki: script disabled: more than 100000 live objects");
    EXPECT_LE(engine.live_objects, engine.limits.live_objects);
    EXPECT_EQ(engine.live_objects, live_slots(engine));
}

// Variables t and u name the same timer, and three handlers wait for it. The first deletes the
// timer while the other two are still to run, and the second frees and makes lists in the same
// dispatch, so the object table changes under the loop that calls the handlers.
TEST_F(HostileScripts, handlers_that_make_and_delete_objects_mid_dispatch_leave_nothing_dangling) {
    const std::uint16_t s = load(R"(
        class System
        class Timer
        class List
        var sys System listen
        var t Timer listen create
        var u Timer listen
        var l List
        event sys onScriptLoaded start
        event t onTimer kill
        event u onTimer again
        event t onTimer after
        start: push u; push t; assign; pop; push t; call Timer.start; pop; ret
        kill: push l; new List; assign; pop; push l; push sys; call List.addItem; pop; push t; delete; pop; ret
        again: push u; call Timer.getDelay; pop; push l; delete; pop; push l; new List; assign; pop; ret
        after: push t; call Timer.stop; pop; ret
    )");
    // Read before the ticks, because delete clears the variable and the id would be lost.
    const std::uint32_t timer = variable(s, 1).object_id();
    tick_skin_engine(engine, 1000.0);
    tick_skin_engine(engine, 2000.0);
    EXPECT_TRUE(engine.objects[timer].is_free());
    EXPECT_EQ(engine.live_objects, live_slots(engine));
    for (const ObjectSlot& slot : engine.objects) {
        if (slot.is_free())
            continue;
        for (const Listener& listener : slot.body->listeners)
            EXPECT_LT(listener.script, engine.scripts.size());
    }
    EXPECT_TRUE(engine.value_stack.empty());
    // Two errors and not four: the later handlers still run in the tick that deletes the timer,
    // and the second tick has no timer left to fire.
    EXPECT_EQ(engine.errors.size(), 2u);  // the calls on the deleted timer: getDelay and stop
}

TEST_F(HostileScripts, an_init_cycle_made_by_a_script_is_refused) {
    skin.groups["grp"] = {{WidgetKind::Layer, "Layer", {{"id", "inner"}}}};
    const std::uint16_t s = load(R"(
        class System
        class Group
        var sys System listen
        var outer Group
        var inner Group
        event sys onQuit start
        start: push outer; push sys; push "grp"; call System.newGroup; assign; pop
               push inner; push sys; push "grp"; call System.newGroup; assign; pop
               push inner; push outer; call Group.init; pop
               push outer; push inner; call Group.init; pop
               push outer; push outer; call Group.init; pop; ret
    )");
    (void)raise(s, "onQuit");
    const std::uint32_t outer = variable(s, 1).object_id();
    const std::uint32_t inner = variable(s, 2).object_id();
    EXPECT_EQ(gui_record(engine, inner)->parent, outer);
    // A new group sits under the limbo group until init gives it a parent. Both the init into its
    // own child and the init into itself are refused, so outer has never left it.
    EXPECT_EQ(gui_record(engine, outer)->parent, engine.limbo_group);
}

// The loop runs 99999 times and adds one group under the previous one each time, which with the
// first group makes a chain 100000 deep. A walk that called itself for each level could run out of
// call stack here.
TEST_F(HostileScripts, a_chain_of_100000_groups_made_by_init_lays_out_and_deletes) {
    // The chain holds one more object than the shared cap allows, and more bytes than the budget of what
    // scripts hold, so this test alone has room for it.
    engine.limits.live_objects = 300'000;
    engine.limits.held_bytes = 1024 * 1024 * 1024;
    skin.groups["grp"] = {{WidgetKind::Layer, "Layer", {{"id", "inner"}}}};
    const std::uint16_t s = load(R"(
        class System
        class Group
        var sys System listen
        var first Group
        var prev Group
        var g Group
        var n int 0
        event sys onQuit start
        start: push first; push sys; push "grp"; call System.newGroup; assign; pop
               push prev; push first; assign; pop
        loop:  push g; push sys; push "grp"; call System.newGroup; assign; pop
               push g; push prev; call Group.init; pop
               push prev; push g; assign; pop
               push n; preinc; push 99999; lt; jnz loop; ret
    )");
    (void)raise(s, "onQuit");
    // Stops the test if a cap ended the script early, since the chain would then be shorter than
    // the steps below are meant to handle.
    ASSERT_TRUE(engine.scripts[s].enabled) << engine.errors.back();
    const std::uint32_t first = variable(s, 1).object_id();
    const std::uint32_t last = variable(s, 3).object_id();
    // Searching for an id that no object has forces the search down the whole chain instead of
    // ending at an early match.
    EXPECT_EQ(find_object_by_id(engine, first, "nothing", std::nullopt), std::nullopt);
    layout_object(engine, first);
    delete_script_object(engine, first);
    // Variable 3 holds the group made last, at the bottom of the chain, so its freed slot shows
    // that deleting the top reached the far end.
    EXPECT_TRUE(engine.objects[last].is_free());
    EXPECT_EQ(engine.live_objects, live_slots(engine));
    unload_skin_engine(engine);
    EXPECT_EQ(engine.live_objects, 0u);
}

TEST(EnginesOnWorkers, run_side_by_side_on_threads_of_their_own) {
    // A preview runs an engine on a worker while the page host runs another: they share nothing.
    const auto bytes = testing::assemble_maki_or_fail(VALID_SCRIPT);
    // Sized before the threads start, so each worker writes to its own element and the vector
    // never moves its storage meanwhile.
    std::vector<std::string> results(4);
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < results.size(); ++k) {
        workers.emplace_back([&bytes, &results, k] {
            framework::tasks::FakeClock clock;
            SkinEngine engine = new_skin_engine(nullptr, clock);
            (void)load_maki_script(engine, "worker.maki", bytes, std::nullopt, "");
            for (int frame = 1; frame <= 200; ++frame)
                tick_skin_engine(engine, frame * 1000.0);
            // Variable 4 is n, which starts at 3 and goes up once in each of the 200 ticks, giving
            // 203.
            results[k] = engine.script_store["out"] + " " + maki::value_to_text(engine.scripts[0].variables[4].value);
            unload_skin_engine(engine);
        });
    }
    // Must come before the results are read, and a thread still joinable when destroyed would end
    // the program.
    for (std::thread& worker : workers)
        worker.join();
    for (const std::string& result : results)
        EXPECT_EQ(result, "hello 203");
}

}  // namespace
}  // namespace tolvex::wal::engine
