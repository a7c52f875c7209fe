// Per-thread slots with their fixed empty messages, non-notifying cells, the flag cell, borrow-checked
// cells, and the runtime's hold on the engine thread.

#include "framework/core/engine_thread.h"
#include "framework/reactive/borrow_cell.h"
#include "framework/reactive/cell.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace framework::reactive {
namespace {

// Checks the holders of state that sit beside signals: per-thread slots, cells that wake nobody, a
// one-way flag and a cell that checks its borrows at run time, and then what the Runtime does for
// its thread. The slots are globals shared by several tests; they start empty each time because
// the end of a Runtime clears them. Cells are made under a Runtime like signals, whereas a
// BorrowCell stands alone and ties each borrow to the life of a guard object.
struct PlayerHandles {
    Signal<int> index;
};

// The text given here is what get() stops with while the slot is empty, so each slot can name the
// step that should have filled it.
ThreadSlot<PlayerHandles> PLAYER_SLOT("player::init runs in the root");
ThreadSlot<std::string> ROUTE_SLOT("the shell makes the route");

TEST(ThreadSlot, holds_what_the_root_put_there_and_may_be_overwritten_or_cleared) {
    Runtime runtime;
    EXPECT_FALSE(PLAYER_SLOT.is_set());
    EXPECT_EQ(PLAYER_SLOT.try_get(), nullptr);
    PLAYER_SLOT.set({create_signal(3)});
    EXPECT_EQ(PLAYER_SLOT.get().index.get_untracked(), 3);
    ROUTE_SLOT.set("home");
    // A second set() replaces the value; no clear() is needed in between.
    ROUTE_SLOT.set("radio");
    EXPECT_EQ(ROUTE_SLOT.get(), "radio");
    ROUTE_SLOT.clear();
    EXPECT_FALSE(ROUTE_SLOT.is_set());
}

TEST(ThreadSlot, is_released_when_the_runtime_ends_after_the_tree) {
    // Outlives the Runtime's block, because the clean-up writes to it while the Runtime is being
    // destroyed.
    std::string seen_in_cleanup;
    {
        Runtime runtime;
        ROUTE_SLOT.set("queue");
        // Registered on the root, so it runs as the Runtime ends. It still reads "queue", which
        // shows that the tree is taken down before the slots are emptied.
        on_cleanup([&] { seen_in_cleanup = ROUTE_SLOT.get(); });
    }
    EXPECT_EQ(seen_in_cleanup, "queue");
    Runtime next;
    EXPECT_FALSE(ROUTE_SLOT.is_set()) << "a new runtime starts with empty slots";
}

TEST(ThreadSlotDeathTest, an_empty_slot_stops_with_its_own_message) {
    Runtime runtime;
    EXPECT_DEATH((void)PLAYER_SLOT.get(), "player::init runs in the root");
    EXPECT_DEATH((void)ROUTE_SLOT.get(), "the shell makes the route");
}

TEST(Cell, is_read_and_written_without_waking_anyone) {
    Runtime runtime;
    auto last_seen = create_cell(0);
    auto trigger = create_signal(0);
    int runs = 0;
    create_effect([&] {
        trigger.track();
        // Reads and writes the same cell inside the effect. With a signal, the read would
        // subscribe the effect to its own write.
        last_seen.set(last_seen.get() + 1);
        (void)last_seen.get();
        ++runs;
    });
    // The effect left 1 in the cell. This makes it 10, update() doubles it to 20, replace(1) hands
    // back 20, and take() hands back 1 and leaves the default value, 0.
    last_seen.set(10);
    last_seen.update([](int& v) { v *= 2; });
    EXPECT_EQ(runs, 1) << "neither the effect's own write nor later ones re-run it";
    EXPECT_EQ(last_seen.replace(1), 20);
    EXPECT_EQ(last_seen.take(), 1);
    EXPECT_EQ(last_seen.get(), 0);
}

TEST(FlagCell, take_returns_the_old_value_and_leaves_true) {
    Runtime runtime;
    auto ended = create_flag_cell();
    // Unlike take() on a plain cell, which leaves the default value, this leaves true. Only the
    // first caller sees false, which suits work that must happen once, until set(false) arms it
    // again.
    EXPECT_FALSE(ended.take());
    EXPECT_TRUE(ended.take());
    EXPECT_TRUE(ended.get());
    ended.set(false);
    EXPECT_FALSE(ended.take());
}

TEST(BorrowCell, allows_shared_borrows_or_one_exclusive_and_reports_busy) {
    BorrowCell<std::string> cell("idle");
    {
        // Both guards live until the closing brace, so the shared borrows overlap. One more shared
        // borrow is granted meanwhile, while an exclusive one is reported as Busy.
        auto a = cell.borrow();
        auto b = cell.borrow();
        EXPECT_EQ(*a, "idle");
        EXPECT_EQ(cell.try_borrow_mut().error(), Busy{});
        EXPECT_TRUE(cell.try_borrow().has_value());
    }
    {
        // The braces matter: the writer must be gone before is_borrowed() and replace() below.
        auto writer = cell.borrow_mut();
        *writer = "playing";
        EXPECT_FALSE(cell.try_borrow().has_value());
        EXPECT_FALSE(cell.try_borrow_mut().has_value());
    }
    EXPECT_FALSE(cell.is_borrowed());
    EXPECT_EQ(cell.replace("stopped"), "playing");
    EXPECT_EQ(*cell.borrow(), "stopped");
}

TEST(BorrowCellDeathTest, a_conflicting_borrow_stops_with_the_borrow_error) {
    BorrowCell<int> cell(1);
    // The message depends on the borrow that is refused: "already borrowed" for an exclusive one,
    // "already mutably borrowed" for a shared one.
    EXPECT_DEATH(
        {
            auto writer = cell.borrow_mut();
            auto again = cell.borrow_mut();
        },
        "already borrowed");
    EXPECT_DEATH(
        {
            auto writer = cell.borrow_mut();
            auto reader = cell.borrow();
        },
        "already mutably borrowed");
}

TEST(Runtime, marks_its_thread_as_the_engine_thread_while_it_lives) {
    EXPECT_FALSE(core::is_engine_thread());
    {
        Runtime runtime;
        EXPECT_TRUE(core::is_engine_thread());
        EXPECT_TRUE(Runtime::is_installed());
    }
    EXPECT_FALSE(core::is_engine_thread());
    EXPECT_FALSE(Runtime::is_installed());
}

TEST(Runtime, counts_runs_and_changed_writes) {
    Runtime runtime;
    auto value = create_signal(1);
    create_effect([=] { value.track(); });
    // Comes after the effect's first run, so that run is not counted. Of the two writes, set(1)
    // equals the stored value and is not counted; set(2) counts as one write and causes one effect
    // run.
    reset_counters();
    value.set(1);
    value.set(2);
    const Counters after = counters();
    EXPECT_EQ(after.signal_writes, 1u);
    EXPECT_EQ(after.effect_runs, 1u);
    EXPECT_EQ(after.memo_runs, 0u);
}

TEST(RuntimeDeathTest, a_node_used_from_another_thread_stops_with_the_fixed_message) {
    Runtime runtime;
    auto value = create_signal(1);
    // The Runtime is alive, but only on the thread that made it, so the new thread finds none. The
    // join keeps the child process inside the statement until the read has stopped it.
    EXPECT_DEATH(std::thread([&] { (void)value.get(); }).join(),
                 "no reactive runtime: signals are used on the engine thread, while components run");
}

}  // namespace
}  // namespace framework::reactive
