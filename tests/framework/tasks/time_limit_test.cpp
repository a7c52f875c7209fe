// A task with a time limit: its result when it ends in time, none at the limit with the task cancelled
// there (what it held is released), and nothing left running when the waiting task is cancelled itself.

#include "framework/tasks/time_limit.h"

#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "task_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace framework::tasks {
namespace {

using namespace std::chrono_literals;
using testing_support::TaskTest;

using TimeLimit = TaskTest;

// Sleeps for `takes`, then gives `value`; `held` stays alive exactly as long as the task's frame.
Task<int> slow_value(Duration takes, int value, std::shared_ptr<int> held) {
    co_await sleep(takes);
    co_return value + *held;
}

TEST_F(TimeLimit, gives_the_result_of_a_task_that_ends_in_time_and_none_at_the_limit) {
    struct Case {
        Duration takes;
        std::optional<int> expected;
        Duration ended_after;
    };
    const Case cases[] = {
        {2s, 7, 2s},
        {20s, std::nullopt, 5s},
    };
    for (const Case& c : cases) {
        const Instant start = clock.now();
        auto held = std::make_shared<int>(0);
        std::optional<std::optional<int>> outcome;
        std::optional<Duration> ended;
        spawn_local([&, held]() -> Task<> {
            outcome = co_await within(5s, slow_value(c.takes, 7, held));
            ended = clock.now() - start;
        });
        clock.run_until_idle();
        clock.advance(30s);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, c.expected);
        EXPECT_EQ(ended, c.ended_after);
        // The slow task was dropped at the limit, not left to run out its 20 s.
        EXPECT_EQ(held.use_count(), 1);
        EXPECT_EQ(executor.live_task_count(), 0u);
    }
}

TEST_F(TimeLimit, cancelling_the_wait_cancels_the_task_and_the_limit) {
    auto held = std::make_shared<int>(0);
    bool resumed = false;
    const TaskHandle waiting = spawn_local([&, held]() -> Task<> {
        (void)co_await within(5s, slow_value(2s, 1, held));
        resumed = true;
    });
    clock.run_until_idle();
    clock.advance(1s);
    EXPECT_EQ(held.use_count(), 3);
    waiting.cancel();
    clock.run_until_idle();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(executor.live_task_count(), 0u);
    EXPECT_FALSE(executor.next_deadline().has_value());
    clock.advance(10s);
    EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace framework::tasks
