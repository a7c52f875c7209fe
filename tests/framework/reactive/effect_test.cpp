// Effects: one run at creation, one per batch that changed a source, in creation order, with clean-ups
// newest first; the bound that turns a loop between effects into a stop.

#include "framework/reactive/effect.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace framework::reactive {
namespace {

// Pins down when effects run and what wakes them, by letting each one record into locals that the
// test then compares. A read through get() or track() inside an effect subscribes it; a later
// write that changes the value runs it again before set() returns, or when the outermost batch
// closes. Each test makes its Runtime first, because the signals and effects come from free
// functions that are not handed one.
TEST(Effect, runs_once_when_created_and_again_after_each_change) {
    Runtime runtime;
    auto volume = create_signal(0.5);
    std::vector<double> seen;
    auto effect = create_effect([&] { seen.push_back(volume.get()); });
    EXPECT_EQ(seen, (std::vector<double>{0.5})) << "the first run is synchronous";
    // Equal to the stored value, so it wakes nothing: three values are given in all, but only two
    // runs happen.
    volume.set(0.5);
    volume.set(0.75);
    EXPECT_EQ(seen, (std::vector<double>{0.5, 0.75})) << "runs synchronously after the write";
    EXPECT_EQ(effect.run_count(), 2u);
}

TEST(Effect, a_batch_of_three_writes_reaches_it_as_one_run) {
    Runtime runtime;
    auto title = create_signal(std::string("a"));
    auto artist = create_signal(std::string("b"));
    std::vector<std::string> seen;
    // The returned handle is dropped, yet the effect still runs after the batch: letting go of the
    // handle does not dispose it.
    create_effect([&] { seen.push_back(title.get() + "/" + artist.get()); });
    batch([&] {
        title.set("x");
        artist.set("y");
        title.set("z");
        EXPECT_EQ(seen.size(), 1u) << "nothing runs inside the batch";
        EXPECT_EQ(title.get_untracked(), "z") << "but the values are stored at once";
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a/b", "z/y"}));
}

TEST(Effect, nested_batches_run_readers_when_the_outermost_closes) {
    Runtime runtime;
    auto value = create_signal(0);
    int runs = 0;
    create_effect([&] {
        value.track();
        ++runs;
    });
    batch([&] {
        batch([&] { value.set(1); });
        // Closing the inner batch runs nothing. The writes of 1 and 2 share the single run made
        // when the outer batch closes.
        EXPECT_EQ(runs, 1);
        value.set(2);
    });
    EXPECT_EQ(runs, 2);
}

TEST(Effect, effects_woken_together_run_in_creation_order) {
    Runtime runtime;
    auto value = create_signal(0);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        create_effect([&, i] {
            value.track();
            order.push_back(i);
        });
    // Drops the entries from the four creation runs, so that only the order of waking is compared.
    order.clear();
    value.set(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Effect, clean_ups_run_newest_first_before_the_next_run_and_at_disposal) {
    Runtime runtime;
    auto value = create_signal(0);
    std::vector<std::string> log;
    auto effect = create_effect([&] {
        const int v = value.get();
        log.push_back("run " + std::to_string(v));
        // v is captured by value, so a clean-up reports the run that registered it: after the
        // write of 1 it still logs 0.
        on_cleanup([&log, v] { log.push_back("first " + std::to_string(v)); });
        on_cleanup([&log, v] { log.push_back("second " + std::to_string(v)); });
    });
    value.set(1);
    // Disposal runs the clean-ups of the last run without running the effect again.
    effect.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"run 0", "second 0", "first 0", "run 1", "second 1", "first 1"}));
    value.set(2);
    EXPECT_EQ(log.size(), 6u) << "a disposed effect never runs again";
}

TEST(Effect, dependencies_are_collected_again_on_every_run) {
    Runtime runtime;
    auto logged_in = create_signal(false);
    auto name = create_signal(std::string("guest"));
    int runs = 0;
    create_effect([&] {
        ++runs;
        // While logged_in is false the effect never reaches name, so it is not subscribed to it.
        // The count goes 1 at creation, 2 at login, 3 for "bob" and 4 at logout; "cy" adds
        // nothing.
        if (logged_in.get())
            name.track();
    });
    name.set("ann");
    EXPECT_EQ(runs, 1) << "name was not read in the first run";
    logged_in.set(true);
    name.set("bob");
    EXPECT_EQ(runs, 3);
    logged_in.set(false);
    name.set("cy");
    EXPECT_EQ(runs, 4);
}

TEST(Effect, nodes_made_in_a_run_are_disposed_before_the_next_run) {
    Runtime runtime;
    auto outer = create_signal(0);
    auto inner_source = create_signal(0);
    int inner_runs = 0;
    create_effect([&] {
        outer.track();
        create_effect([&] {
            inner_source.track();
            ++inner_runs;
        });
    });
    // Taken after the first run, so it already includes one inner effect.
    const std::size_t nodes = live_node_count();
    outer.set(1);
    outer.set(2);
    EXPECT_EQ(live_node_count(), nodes) << "each run replaces the inner effect";
    // Three inner effects have been made by now, one per outer run. Had the older two survived,
    // the next write would count 3 instead of 1.
    inner_runs = 0;
    inner_source.set(1);
    EXPECT_EQ(inner_runs, 1) << "only the newest inner effect is alive";
}

TEST(Effect, a_write_in_an_effect_wakes_the_readers_in_the_same_update) {
    Runtime runtime;
    auto source = create_signal(1);
    auto doubled = create_signal(0);
    std::vector<int> seen;
    // At creation doubled becomes 2, which the second effect records. Setting source to 5 makes it
    // 10, and the second effect has run again by the time set() returns.
    create_effect([&] { doubled.set(source.get() * 2); });
    create_effect([&] { seen.push_back(doubled.get()); });
    source.set(5);
    EXPECT_EQ(seen, (std::vector<int>{2, 10}));
}

TEST(Effect, untrack_and_untracked_reads_subscribe_nothing) {
    Runtime runtime;
    auto a = create_signal(1);
    auto b = create_signal(1);
    int runs = 0;
    create_effect([&] {
        ++runs;
        untrack([&] { return a.get() + b.get(); });
    });
    a.set(2);
    b.set(2);
    EXPECT_EQ(runs, 1);
}

TEST(EffectDeathTest, two_effects_feeding_each_other_stop_naming_the_effect) {
    // Creating the second effect closes the loop: pong is 1, so ping becomes 2, which wakes the
    // first effect, and so on. Each write stores a larger number, so the equal-value rule never
    // ends it. The statement runs in a child process, so it builds its own Runtime.
    EXPECT_DEATH(
        {
            Runtime runtime;
            auto ping = create_signal(0);
            auto pong = create_signal(0);
            create_effect([=] { pong.set(ping.get() + 1); });
            create_effect([=] { ping.set(pong.get() + 1); });
        },
        "reactive update did not settle: the effect created at .*effect_test.cpp:[0-9]+ ran 1000 times in one "
        "update");
}

}  // namespace
}  // namespace framework::reactive
