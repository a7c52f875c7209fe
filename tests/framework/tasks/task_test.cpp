// Local tasks: start on the next turn, await each other, run under their owner, and stop at once when
// cancelled or when their owner is disposed, running the destructors of their suspended state.

#include "framework/tasks/task.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "task_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace framework::tasks {
namespace {

using namespace std::chrono_literals;
using testing_support::TaskTest;

// Writes to a log when the task's state is destroyed.
struct Teardown {
    // Not owned: the log has to outlive the task's frame, because the destructor writes through
    // this pointer.
    std::vector<std::string>* log;
    const char* text;
    // A local of a coroutine lives in its frame, so this runs either when the body ends or when a
    // suspended frame is destroyed. The entry's place in the log shows when a cancellation took
    // effect.
    ~Teardown() { log->push_back(text); }
};

// The parameters are taken by value and so are copied into the frame, where they survive the
// sleep.
Task<int> add_later(int a, int b) {
    co_await sleep(10ms);
    co_return a + b;
}

// Yields first, so that the exception is thrown on a later resume and has to travel through the
// task to whoever awaits it.
Task<int> fails() {
    co_await yield_now();
    throw std::runtime_error("no such file");
}

using Tasks = TaskTest;
using TaskDisposalDeathTest = TaskTest;
using TaskFailureDeathTest = TaskTest;

TEST_F(Tasks, start_on_the_next_turn_and_await_each_other) {
    std::vector<std::string> log;
    spawn_local([&]() -> Task<> {
        log.push_back("started");
        const int sum = co_await add_later(2, 3);
        log.push_back("sum " + std::to_string(sum));
        try {
            co_await fails();
        } catch (const std::runtime_error& error) {
            log.push_back(std::string("caught ") + error.what());
        }
    });
    EXPECT_TRUE(log.empty()) << "spawning does not run the task";
    // This runs ready tasks but does not move the time, so the body stops in the 10 ms sleep of
    // add_later with only its first entry written.
    clock.run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"started"}));
    // One advance is enough for the rest: the sleep ends, the sum is logged, and the turn that
    // fails() yields is also run before the call returns.
    clock.advance(10ms);
    EXPECT_EQ(log, (std::vector<std::string>{"started", "sum 5", "caught no such file"}));
    EXPECT_EQ(executor.live_task_count(), 0u);
}

TEST_F(TaskDisposalDeathTest, disposing_the_owner_runs_clean_ups_in_reverse_and_cancels_its_sleeping_task) {
    std::vector<std::string> log;
    bool resumed = false;
    reactive::Signal<int> value;
    auto page = reactive::create_child_owner();
    reactive::with_owner(page, [&] {
        value = reactive::create_signal(1);
        reactive::on_cleanup([&] { log.push_back("clean-up 1"); });
        // Spawned between the two clean-ups on purpose. If the task were cancelled as one more
        // entry in the reverse order, its line would come between "clean-up 2" and "clean-up 1"
        // instead of first.
        spawn_local([&]() -> Task<> {
            Teardown state{&log, "task state destroyed"};
            co_await sleep(1s);
            resumed = true;
        });
        reactive::on_cleanup([&] { log.push_back("clean-up 2"); });
    });
    // The task must reach its sleep before the owner is disposed; until its first run there is
    // neither a Teardown in its frame nor a timer to remove.
    clock.run_until_idle();
    ASSERT_EQ(executor.live_task_count(), 1u);

    page.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"task state destroyed", "clean-up 2", "clean-up 1"}))
        << "the task is cancelled at once, before the clean-ups";
    EXPECT_EQ(executor.live_task_count(), 0u);
    EXPECT_FALSE(executor.next_deadline()) << "its sleep left the timer queue";
    clock.advance(2s);
    EXPECT_FALSE(resumed) << "a cancelled task never resumes";
    // The signal was created under the page and ends with it, though the handle in this scope
    // lives on. The read happens in a death-test child process, so the test's own process survives
    // it.
    EXPECT_DEATH((void)value.get(), "read or written after its owner was disposed");
}

TEST_F(Tasks, cancel_destroys_the_suspended_task_at_once_but_dropping_the_handle_does_not) {
    // Shared with the tasks: the task whose handle is dropped outlives this body.
    auto log = std::make_shared<std::vector<std::string>>();
    auto ticks = std::make_shared<int>(0);
    // Captures by value, so each closure holds its own references to the log and the counter; the
    // raw pointer in Teardown relies on that.
    auto loop = [log, ticks]() -> Task<> {
        Teardown state{log.get(), "destroyed"};
        for (;;) {
            co_await sleep(100ms);
            ++*ticks;
        }
    };
    { [[maybe_unused]] TaskHandle dropped = spawn_local(loop); }
    TaskHandle kept = spawn_local(loop);
    // No run_until_idle comes before this, so the advance itself has to start both tasks at the
    // old time. If they started only after the move, their sleeps would end at 200 ms and the
    // count would still be 0.
    clock.advance(100ms);
    EXPECT_EQ(*ticks, 2);
    kept.cancel();
    EXPECT_EQ(*log, (std::vector<std::string>{"destroyed"}));
    EXPECT_FALSE(kept.is_running());
    clock.advance(100ms);
    EXPECT_EQ(*ticks, 3) << "the task whose handle was dropped goes on";
    kept.cancel();  // a second cancel does nothing
}

// A running body cannot have its frame destroyed under it, so the cancellation waits for the next
// suspension. The handle is already assigned when the body reads it, because spawning does not run
// the task.
TEST_F(Tasks, a_task_that_cancels_itself_stops_at_its_next_await) {
    std::vector<std::string> log;
    TaskHandle self;
    self = spawn_local([&]() -> Task<> {
        Teardown state{&log, "destroyed"};
        self.cancel();
        log.push_back("still running until it suspends");
        co_await yield_now();
        log.push_back("never");
    });
    clock.run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"still running until it suspends", "destroyed"}));
}

// The two tasks interleave at the yield, so the owner has to be set again on each resume. If it
// were set only at the start, the third entry could still show root, left over from the other
// task.
TEST_F(Tasks, resume_under_their_owner_with_no_observer) {
    auto page = reactive::create_child_owner();
    auto root = reactive::root_owner();
    std::vector<reactive::Owner> seen;
    auto body = [&]() -> Task<> {
        seen.push_back(reactive::current_owner());
        co_await yield_now();
        seen.push_back(reactive::current_owner());
    };
    spawn_local(body, page);
    spawn_local(body, root);
    clock.run_until_idle();
    EXPECT_EQ(seen, (std::vector<reactive::Owner>{page, root, page, root}));
}

TEST_F(Tasks, yield_now_gives_up_one_turn_to_the_other_ready_tasks) {
    std::vector<std::string> log;
    spawn_local([&]() -> Task<> {
        log.push_back("a1");
        // Yielding puts the task behind those already ready: b1 runs before a2, and b's own yield
        // then lets a2 go before b2.
        co_await yield_now();
        log.push_back("a2");
    });
    spawn_local([&]() -> Task<> {
        log.push_back("b1");
        co_await yield_now();
        log.push_back("b2");
    });
    clock.run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST_F(Tasks, a_sleep_at_a_past_deadline_does_not_suspend) {
    int steps = 0;
    spawn_local([&]() -> Task<> {
        co_await sleep_until(clock.now() - 1ms);
        co_await sleep(0ms);
        ++steps;
    });
    // The time never moves here, so reaching the step shows that neither the deadline 1 ms in the
    // past nor the zero sleep waits for the clock.
    clock.run_until_idle();
    EXPECT_EQ(steps, 1);
}

// A plain TEST, because the fixture would build an executor. For the same reason clock() names the
// free function here and not a fixture member.
TEST(TasksDeathTest, spawning_without_an_executor_stops_with_the_fixed_message) {
    reactive::Runtime runtime;
    EXPECT_DEATH(spawn_local([]() -> Task<> { co_return; }), "the core sets the executor");
    EXPECT_DEATH((void)clock(), "the core sets the executor");
}

// Unlike fails(), which is awaited inside a try block, this task has nobody awaiting it who could
// catch the exception. Only the death-test child runs the loop; in the parent process the task
// never starts.
TEST_F(TaskFailureDeathTest, an_exception_that_leaves_a_task_stops_the_program) {
    spawn_local([]() -> Task<> {
        co_await yield_now();
        throw std::runtime_error("boom");
    });
    EXPECT_DEATH(clock.run_until_idle(), "a local task ended with an exception: boom");
}

}  // namespace
}  // namespace framework::tasks
