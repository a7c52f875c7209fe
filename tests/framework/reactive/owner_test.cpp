// Owners: disposal order (children, clean-ups newest first, values last), disposal in the middle of a
// batch and inside a running body, use after disposal, with_owner, and contexts.

#include "framework/reactive/owner.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/context.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace framework::reactive {
namespace {

// Builds small trees of owners, tears parts of them down, and checks what ran, in which order, and
// which handles still answer. A Runtime has to exist before any node is made, and code run through
// with_owner hangs its nodes, clean-ups and contexts on the owner it is given. Effects run once on
// creation, so run counts start at 1 and logs fill without a flush. Most handles are copied out of
// the owner's block so that the test can probe them after dispose().
TEST(Owner, disposal_runs_children_first_then_clean_ups_newest_first_then_frees_values) {
    Runtime runtime;
    // Taken with the Runtime already up, so the equality at the end measures the page's nodes
    // alone.
    const std::size_t baseline = live_node_count();
    std::vector<std::string> log;
    auto page = create_child_owner();
    with_owner(page, [&] {
        auto own_value = create_signal(std::string("still readable"));
        on_cleanup([&log] { log.push_back("page cleanup 1"); });
        auto row = create_child_owner();
        with_owner(row, [&] { on_cleanup([&log] { log.push_back("row cleanup"); }); });
        // The effect's body runs with the effect as current owner, so this clean-up belongs to the
        // effect and not to the page. The effect was made after the row, and the expected log has
        // it cleaned up first: children go newest first too.
        create_effect([&log] { on_cleanup([&log] { log.push_back("effect cleanup"); }); });
        // Registered second, so it runs before "page cleanup 1". Reading own_value here proves
        // that the page's values outlive its clean-ups.
        on_cleanup([&log, own_value] { log.push_back("page cleanup 2 reads " + own_value.get()); });
    });
    page.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"effect cleanup", "row cleanup", "page cleanup 2 reads still readable",
                                             "page cleanup 1"}));
    EXPECT_FALSE(page.is_alive());
    EXPECT_EQ(live_node_count(), baseline) << "every node of the page was freed";
    page.dispose();  // idempotent
}

TEST(Owner, an_owner_disposed_mid_batch_runs_none_of_its_effects) {
    Runtime runtime;
    auto shared = create_signal(0);
    auto page = create_child_owner();
    int page_runs = 0;
    int root_runs = 0;
    with_owner(page, [&] {
        create_effect([&] {
            shared.track();
            ++page_runs;
        });
    });
    create_effect([&] {
        shared.track();
        ++root_runs;
    });
    // Both effects ran once on creation. The batch holds back the re-runs until its end: by then
    // the page's effect is gone and stays at 1, while the root's effect runs once for both writes,
    // giving 2 and not 3.
    batch([&] {
        shared.set(1);  // queues both effects
        page.dispose();
        shared.set(2);
    });
    EXPECT_EQ(page_runs, 1);
    EXPECT_EQ(root_runs, 2);
}

TEST(Owner, an_effect_may_dispose_the_owner_it_runs_in) {
    Runtime runtime;
    auto close = create_signal(false);
    auto page = create_child_owner();
    std::vector<std::string> log;
    with_owner(page, [&] {
        on_cleanup([&] { log.push_back("page cleanup"); });
        // The body carries on after dispose(), so its captures must stay valid until it returns;
        // the push_back below still goes through them.
        create_effect([&, page] {
            if (close.get()) {
                page.dispose();
                log.push_back("after dispose, still in the body");
            }
        });
    });
    // Counts close, the page and its effect. The signal belongs to the root and survives, hence
    // the difference of 2.
    const std::size_t before = live_node_count();
    close.set(true);
    EXPECT_EQ(log, (std::vector<std::string>{"page cleanup", "after dispose, still in the body"}));
    EXPECT_FALSE(page.is_alive());
    EXPECT_EQ(live_node_count(), before - 2) << "the page and its effect are freed once the body returned";
}

TEST(Owner, with_owner_makes_nodes_under_it_and_reads_untracked) {
    Runtime runtime;
    auto page = create_child_owner();
    auto value = create_signal(1);
    int runs = 0;
    Signal<int> made;
    create_effect([&] {
        ++runs;
        // with_owner swaps the owner and also suspends tracking. If the read subscribed the
        // effect, value.set(5) would run it again and runs would be 2.
        with_owner(page, [&] {
            (void)value.get();  // no observer inside with_owner
            made = create_signal(2);
            EXPECT_EQ(current_owner(), page);
        });
    });
    value.set(5);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(made.is_alive()) << "it belongs to the page, not to the effect";
    page.dispose();
    EXPECT_FALSE(made.is_alive());
}

TEST(Owner, current_owner_is_the_running_body_and_the_root_outside) {
    Runtime runtime;
    EXPECT_EQ(current_owner(), root_owner());
    Owner inside;
    auto effect = create_effect([&] { inside = current_owner(); });
    EXPECT_EQ(inside, effect.as_owner());
    EXPECT_EQ(inside.parent(), root_owner());
}

struct Theme {
    std::string name;
};

TEST(Context, is_found_from_the_current_owner_upwards_and_shadowed_below) {
    Runtime runtime;
    EXPECT_FALSE(use_context<Theme>());
    provide_context(Theme{"dark"});
    auto page = create_child_owner();
    auto dialog = Owner();
    with_owner(page, [&] {
        EXPECT_EQ(use_context<Theme>()->name, "dark");
        dialog = create_child_owner();
        // The context lands on the dialog, below the page, so a lookup that starts at the page
        // still climbs to the root's "dark".
        with_owner(dialog, [&] { provide_context(Theme{"light"}); });
    });
    with_owner(dialog, [&] { EXPECT_EQ(use_context<Theme>()->name, "light"); });
    with_owner(page, [&] { EXPECT_EQ(use_context<Theme>()->name, "dark"); });
    std::string in_effect;
    // The lookup starts at the effect's own node, climbs to the dialog and stops there, before it
    // reaches the root.
    with_owner(dialog, [&] { create_effect([&] { in_effect = expect_context<Theme>("no theme").name; }); });
    EXPECT_EQ(in_effect, "light");
}

TEST(ContextDeathTest, a_missing_expected_context_stops_with_the_callers_message) {
    // The statement runs in a child process, so the Runtime made inside it never exists in the
    // test's own process.
    EXPECT_DEATH(
        {
            Runtime runtime;
            (void)expect_context<Theme>("the shell makes the route");
        },
        "the shell makes the route");
}

TEST(OwnerDeathTest, a_read_after_disposal_stops_with_the_fixed_message) {
    Runtime runtime;
    auto page = create_child_owner();
    auto value = with_owner(page, [] { return create_signal(1); });
    auto doubled = with_owner(page, [&] { return create_memo([=] { return value.get() * 2; }); });
    page.dispose();
    // Each death check ends only its child process, so one disposed page serves all four.
    EXPECT_DEATH((void)value.get(), "read or written after its owner was disposed");
    EXPECT_DEATH(value.set(3), "read or written after its owner was disposed");
    EXPECT_DEATH((void)doubled.get_untracked(), "read or written after its owner was disposed");
    EXPECT_DEATH(with_owner(page, [] {}), "read or written after its owner was disposed");
}

TEST(OwnerDeathTest, the_root_owner_cannot_be_disposed) {
    Runtime runtime;
    EXPECT_DEATH(root_owner().dispose(), "the root owner lives as long as its runtime");
}

}  // namespace
}  // namespace framework::reactive
