// Time on the fake clock: sleeps in deadline order, periodic ticks that never replay missed ones,
// timer callbacks for a frame scheduler, and the wait on a waker or a deadline.

#include "framework/reactive/owner.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/interval.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/wake.h"
#include "task_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace framework::tasks {
namespace {

using namespace std::chrono_literals;
using testing_support::TaskTest;

using Sleeps = TaskTest;

// The clock stops at each deadline on its way through a single advance, so a sleeper sees its own
// wake time and not the end of the advance. Spawning in the order 500, 120, 300 ms keeps the spawn
// order from passing for the deadline order.
TEST_F(Sleeps, wake_in_deadline_order_with_now_at_each_deadline) {
    const Instant start = clock.now();
    std::vector<std::pair<std::string, Duration>> woke;
    auto sleeper = [&](std::string name, Duration d) {
        // The name and duration are captured by value because they are parameters of sleeper,
        // which has returned before the task first runs.
        spawn_local([&, name, d]() -> Task<> {
            co_await sleep(d);
            woke.emplace_back(name, clock.now() - start);
        });
    };
    sleeper("late", 500ms);
    sleeper("early", 120ms);
    sleeper("middle", 300ms);
    clock.run_until_idle();
    clock.advance(1s);
    EXPECT_EQ(woke,
              (std::vector<std::pair<std::string, Duration>>{{"early", 120ms}, {"middle", 300ms}, {"late", 500ms}}));
    // The advance covers its full second even though the last sleeper woke at 500 ms.
    EXPECT_EQ(clock.now() - start, 1s);
}

// Stops one nanosecond short of 33 ms and then adds it. Rounding 32'999'999 ns up to whole
// milliseconds anywhere on the way would wake the task a step early.
TEST_F(Sleeps, nanosecond_deadlines_are_kept) {
    bool woke = false;
    spawn_local([&]() -> Task<> {
        co_await sleep(std::chrono::nanoseconds(33'000'000));
        woke = true;
    });
    clock.run_until_idle();
    clock.advance(std::chrono::nanoseconds(32'999'999));
    EXPECT_FALSE(woke);
    clock.advance(1ns);
    EXPECT_TRUE(woke);
}

using Intervals = TaskTest;

TEST_F(Intervals, a_100_ms_tick_after_a_1_s_stall_runs_once_not_ten_times) {
    const Instant start = clock.now();
    std::vector<Duration> ticks;
    spawn_local([&]() -> Task<> {
        // Built inside the task, so the interval does not exist before the first poll, and it
        // lives and dies with the task's frame.
        Interval ticker(100ms);
        for (;;) {
            co_await ticker.tick();
            ticks.push_back(clock.now() - start);
        }
    });
    clock.run_until_idle();  // the first poll: the first tick is due 100 ms from here
    clock.advance(99ms);
    EXPECT_TRUE(ticks.empty());
    clock.advance(1ms);
    ASSERT_EQ(ticks, (std::vector<Duration>{100ms}));

    // Stalling moves the time without running tasks, unlike advance, which would have stopped at
    // each due tick. The overdue tick is only seen by the run_until_idle that follows.
    clock.stall(1s);  // the engine thread was blocked from 100 ms to 1100 ms
    clock.run_until_idle();
    EXPECT_EQ(ticks, (std::vector<Duration>{100ms, 1100ms})) << "one late tick, no burst";

    clock.advance(99ms);
    EXPECT_EQ(ticks.size(), 2u) << "the rhythm restarted from the late tick";
    clock.advance(1ms);
    EXPECT_EQ(ticks.back(), 1200ms);
}

// Ticks are due at 100, 200 and 300 ms. The first comes at 160 ms, less than one period late, so
// the next stays at 200 ms and does not move to 260 ms. In the stall test above the delay is a
// full second, and there the rhythm restarts from the late tick.
TEST_F(Intervals, a_tick_less_than_a_period_late_keeps_the_phase) {
    const Instant start = clock.now();
    std::vector<Duration> ticks;
    spawn_local([&]() -> Task<> {
        Interval ticker(100ms);
        for (;;) {
            co_await ticker.tick();
            ticks.push_back(clock.now() - start);
        }
    });
    clock.run_until_idle();
    clock.stall(160ms);  // the first tick comes 60 ms late
    clock.run_until_idle();
    clock.advance(40ms);
    EXPECT_EQ(ticks, (std::vector<Duration>{160ms, 200ms}));
}

TEST_F(Intervals, end_with_the_owner_that_started_them) {
    int ticks = 0;
    auto page = reactive::create_child_owner();
    reactive::with_owner(page, [&] {
        spawn_local([&]() -> Task<> {
            Interval ticker(33ms);
            for (;;) {
                co_await ticker.tick();
                ++ticks;
            }
        });
    });
    clock.run_until_idle();
    clock.advance(100ms);
    // Ticks fall at 33, 66 and 99 ms; a fourth would be due at 132 ms, after the page is gone.
    EXPECT_EQ(ticks, 3);
    page.dispose();
    clock.advance(1s);
    EXPECT_EQ(ticks, 3);
}

using TimerCallbacks = TaskTest;

// The callbacks are registered out of deadline order, and through both the executor's method and
// the free function, which share one queue. For equal deadlines the order of registration decides,
// as the two entries at 32 ms show.
TEST_F(TimerCallbacks, run_at_their_deadline_in_order_and_can_be_cancelled) {
    const Instant start = clock.now();
    std::vector<std::string> log;
    executor.call_at(start + 32ms, [&] { log.push_back("frame 2"); });
    const TimerId dropped = call_at(start + 20ms, [&] { log.push_back("dropped"); });
    call_at(start + 16ms, [&] { log.push_back("frame 1"); });
    call_at(start + 32ms, [&] { log.push_back("frame 2, registered later"); });
    EXPECT_TRUE(cancel_call(dropped));
    // The first cancel already removed the entry, so the same id now finds nothing and gives
    // false.
    EXPECT_FALSE(cancel_call(dropped));
    EXPECT_EQ(executor.next_deadline(), start + 16ms);
    // Passes 20 ms as well as 16 ms, so the cancelled callback would show up in the log if it were
    // still queued.
    clock.advance(31ms);
    EXPECT_EQ(log, (std::vector<std::string>{"frame 1"}));
    clock.advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"frame 1", "frame 2", "frame 2, registered later"}));
}

// A command queue in the style of a playback session: the consumer stores its waker when it finds the
// queue empty; a producer pushes and wakes it.
struct CommandQueue {
    std::deque<std::string> items;
    Waker waker;

    // The waker is stored only when there is nothing to take, and it replaces the one stored
    // before, so the queue serves a single waiting consumer. An empty result tells the wait to
    // stay suspended.
    std::optional<std::string> take(const Waker& w) {
        if (items.empty()) {
            waker = w;
            return std::nullopt;
        }
        // Copied out before pop_front, which destroys the element.
        auto front = items.front();
        items.pop_front();
        return front;
    }
    void push(std::string item) {
        items.push_back(std::move(item));
        // The item is queued before the wake, so the woken consumer finds it on its next take. The
        // exchange leaves an empty waker behind, so each stored one is used once; with no consumer
        // waiting, the wake goes to an empty waker and does nothing.
        std::exchange(waker, Waker()).wake();
    }
};

using WakeOrDeadline = TaskTest;

TEST_F(WakeOrDeadline, returns_a_queued_item_at_once_a_woken_one_early_and_nothing_at_the_deadline) {
    const Instant start = clock.now();
    CommandQueue queue;
    // Queued before the task exists, so the first wait finds it on its first poll and returns at 0
    // ms without suspending.
    queue.push("play");
    std::vector<std::pair<std::string, Duration>> events;
    spawn_local([&]() -> Task<> {
        for (int i = 0; i < 3; ++i) {
            // The callable is polled again after a wake. The second wait also begins at 0 ms, with
            // its deadline at 120 ms, but the push at 50 ms ends it early.
            auto command = co_await wake_or_deadline(120ms, [&](const Waker& w) { return queue.take(w); });
            events.emplace_back(command.value_or("elapsed"), clock.now() - start);
        }
    });
    clock.run_until_idle();
    clock.advance(50ms);
    queue.push("pause");
    clock.run_until_idle();
    // Goes on to 250 ms, yet the event is stamped 170 ms, because the clock stops at the deadline
    // of 50 + 120 ms on the way.
    clock.advance(200ms);
    EXPECT_EQ(events,
              (std::vector<std::pair<std::string, Duration>>{{"play", 0ms}, {"pause", 50ms}, {"elapsed", 170ms}}))
        << "the third wait's deadline counts from its first poll at 50 ms";
    // The queue still holds the waker that the third wait stored, as nothing was pushed since. The
    // item itself stays queued, for the task has finished its three rounds.
    queue.push("stop");  // wakes a wait that ended: nothing happens
    clock.run_until_idle();
    EXPECT_EQ(events.size(), 3u);
}

// Cancelling has to undo both ways of waking: the timer leaves the queue at once, and the waker
// left in the command queue must do nothing when the later push uses it. The last advance goes
// past the 1 s deadline to show that no timer fires either.
TEST_F(WakeOrDeadline, a_cancelled_wait_leaves_no_timer_and_ignores_later_wakes) {
    CommandQueue queue;
    auto handle = spawn_local([&]() -> Task<> {
        (void)co_await wake_or_deadline(1s, [&](const Waker& w) { return queue.take(w); });
        ADD_FAILURE() << "cancelled waits never return";
    });
    clock.run_until_idle();
    // Confirms that the wait has registered its deadline, without which the check after the cancel
    // would prove nothing.
    EXPECT_TRUE(executor.next_deadline());
    handle.cancel();
    EXPECT_FALSE(executor.next_deadline());
    queue.push("late");
    clock.advance(2s);
}

}  // namespace
}  // namespace framework::tasks
