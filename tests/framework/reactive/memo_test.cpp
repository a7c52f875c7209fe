// Memos: computed once when made, recomputed only after a source changed, passing a change on only when
// their value differs; the diamond; a memo that writes its own source; eager re-runs without readers.

#include "framework/reactive/memo.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace framework::reactive {
namespace {

// Checks how often a memo's function runs and what it passes on to its readers. A changed source
// reruns the memo at once, and its readers wake only if the new result differs under the memo's
// equality. run_count() shows the first half, and effects that read the memo show the second. The
// lambdas that capture by value copy signals and memos as handles, so a write through the test's
// variable is still seen inside.
TEST(Memo, runs_once_when_created_and_again_only_after_a_source_changed) {
    Runtime runtime;
    auto a = create_signal(2);
    auto b = create_signal(3);
    auto sum = create_memo([=] { return a.get() + b.get(); });
    EXPECT_EQ(sum.run_count(), 1u);
    EXPECT_EQ(sum.get_untracked(), 5);
    EXPECT_EQ(sum.get_untracked(), 5);
    EXPECT_EQ(sum.run_count(), 1u) << "reads do not recompute";
    a.set(2);
    EXPECT_EQ(sum.run_count(), 1u) << "an equal write changes nothing";
    a.set(4);
    // Checked before the value is read, so it is the write that reran the memo and not the read.
    EXPECT_EQ(sum.run_count(), 2u);
    EXPECT_EQ(sum.get_untracked(), 7);
}

TEST(Memo, read_through_two_paths_runs_once_per_change) {
    Runtime runtime;
    // The diamond: top feeds left and right, both feed bottom, an effect reads bottom.
    auto top = create_signal(1);
    auto left = create_memo([=] { return top.get() + 1; });
    auto right = create_memo([=] { return top.get() * 10; });
    auto bottom = create_memo([=] { return left.get() + right.get(); });
    std::vector<int> seen;
    auto effect = create_effect([&] { seen.push_back(bottom.get()); });

    // With top at 1 the values are 2, 10 and 12; with top at 2 they are 3, 20 and 23. Running
    // bottom too early would have recorded a mix such as 3 + 10 = 13 or 2 + 20 = 22.
    top.set(2);
    EXPECT_EQ(left.run_count(), 2u);
    EXPECT_EQ(right.run_count(), 2u);
    EXPECT_EQ(bottom.run_count(), 2u) << "bottom runs once, after both of its sources settled";
    EXPECT_EQ(effect.run_count(), 2u);
    EXPECT_EQ(seen, (std::vector<int>{12, 23})) << "no glitch: never a mix of old and new";
}

TEST(Memo, an_unchanged_value_stops_the_update_below_it) {
    Runtime runtime;
    auto number = create_signal(3);
    auto parity = create_memo([=] { return number.get() % 2; });
    int runs = 0;
    create_effect([&] {
        parity.track();
        ++runs;
    });
    // 3 and 5 both give 1, so the memo runs but its reader does not; 6 gives 0 and wakes it.
    number.set(5);
    EXPECT_EQ(parity.run_count(), 2u);
    EXPECT_EQ(runs, 1) << "the effect does not rerun: its memo kept its value";
    number.set(6);
    EXPECT_EQ(runs, 2);
}

TEST(Memo, a_nan_value_always_counts_as_changed) {
    Runtime runtime;
    auto trigger = create_signal(0);
    auto nan = create_memo([=] {
        trigger.track();
        // NaN is not equal to itself, so comparing the old and new results reports a change
        // although both runs return the same thing.
        return std::numeric_limits<double>::quiet_NaN();
    });
    int runs = 0;
    create_effect([&] {
        nan.track();
        ++runs;
    });
    trigger.set(1);
    EXPECT_EQ(runs, 2);
}

TEST(Memo, may_write_a_signal_it_reads_and_settles) {
    Runtime runtime;
    // A cache the memo fills on a miss ("loading"), then reads back.
    auto cache = create_signal(std::map<std::string, std::string>{});
    auto key = create_signal(std::string("a"));
    auto entry = create_memo([=] {
        const std::string k = key.get();
        // Reading through with() subscribes the memo to the cache, so its own update below wakes
        // it again. The text is copied out, so nothing refers into the map when it is changed.
        const auto found = cache.with([&](const auto& map) -> std::optional<std::string> {
            if (auto it = map.find(k); it != map.end())
                return it->second;
            return std::nullopt;
        });
        if (!found) {
            // The first run misses "a", stores "loading" and returns "missing"; the write triggers
            // a second run, which finds the entry and writes nothing, so the memo settles. Writing
            // a new value on a hit as well would keep it from settling.
            cache.update([&](auto& map) { map[k] = "loading"; });
            return std::string("missing");
        }
        return *found;
    });
    EXPECT_EQ(entry.get_untracked(), "loading");
    EXPECT_EQ(entry.run_count(), 2u) << "one run that wrote, one that found the value";

    key.set("b");
    EXPECT_EQ(entry.get_untracked(), "loading");
    // The new key costs two more runs, a miss and a hit, and leaves entries for both "a" and "b".
    EXPECT_EQ(entry.run_count(), 4u);
    EXPECT_EQ(cache.get_untracked().size(), 2u);
}

TEST(Memo, reruns_after_a_change_even_when_nobody_reads_it) {
    Runtime runtime;
    auto revision = create_signal(0);
    std::vector<int> watched;
    // The function returns nothing: this memo is there for its side effect, and no reader is
    // needed to make it run.
    auto watcher = create_memo([&] { watched.push_back(revision.get()); });
    revision.set(1);
    revision.set(2);
    EXPECT_EQ(watched, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(watcher.run_count(), 3u);
}

TEST(Memo, a_caller_given_equality_decides_what_readers_see) {
    Runtime runtime;
    auto text = create_signal(std::string("Abc"));
    // The given equality compares lengths only. "xyz" is as long as "Abc", so the result is
    // discarded and readers stay asleep; "wxyz" has four characters, so it is stored and passed
    // on.
    auto folded = create_memo([=] { return text.get(); },
                              [](const std::string& a, const std::string& b) { return a.size() == b.size(); });
    int runs = 0;
    create_effect([&] {
        folded.track();
        ++runs;
    });
    text.set("xyz");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(folded.get_untracked(), "Abc") << "an equal value is not stored";
    text.set("wxyz");
    EXPECT_EQ(runs, 2);
}

TEST(Memo, sources_are_collected_again_on_every_run) {
    Runtime runtime;
    auto use_a = create_signal(true);
    auto a = create_signal(1);
    auto b = create_signal(2);
    // Only the branch taken is read. The sources are use_a and a at first, then use_a and b once
    // the flag is false, so the write to a leaves the count at 2 and the write to b makes it 3.
    auto chosen = create_memo([=] { return use_a.get() ? a.get() : b.get(); });
    use_a.set(false);
    a.set(10);
    EXPECT_EQ(chosen.run_count(), 2u) << "a is no longer a source";
    b.set(20);
    EXPECT_EQ(chosen.run_count(), 3u);
    EXPECT_EQ(chosen.get_untracked(), 20);
}

TEST(MemoDeathTest, a_memo_that_never_settles_stops_naming_itself) {
    EXPECT_DEATH(
        {
            Runtime runtime;
            auto counter = create_signal(0);
            (void)create_memo([=] {
                const int value = counter.get();
                // Unlike the cache memo above, each run changes the signal it has just read, so no
                // run leaves its source alone and only the bound of 100 ends it.
                counter.set(value + 1);
                return value;
            });
        },
        "reactive value did not settle: the memo created at .*memo_test.cpp:[0-9]+ woke itself 100 times");
}

}  // namespace
}  // namespace framework::reactive
