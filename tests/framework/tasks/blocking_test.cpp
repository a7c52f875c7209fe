// Blocking jobs and posted work: results come back on the engine thread, a thrown exception as its text,
// and a result whose owner was disposed meanwhile is dropped there: without waking a task of that owner,
// and as Dropped, not as a failure of the job, for a task of another owner still awaiting it.

#include "framework/tasks/blocking.h"

#include "framework/reactive/owner.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/spawn.h"
#include "task_fixture.h"

#include <gtest/gtest.h>

#include <expected>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace framework::tasks {
namespace {

using testing_support::TaskTest;
using Blocking = TaskTest;

TEST_F(Blocking, a_result_lands_on_the_engine_thread) {
    const auto engine = std::this_thread::get_id();
    std::thread::id worker;
    std::thread::id landed;
    std::expected<int, std::string> result = std::unexpected(std::string("not yet"));
    spawn_local([&]() -> Task<> {
        auto job = spawn_blocking([&] {
            worker = std::this_thread::get_id();
            return 42;
        });
        result = co_await job;
        landed = std::this_thread::get_id();
    });
    clock.run_until_idle();
    EXPECT_EQ(result, 42);
    EXPECT_NE(worker, engine);
    EXPECT_EQ(landed, engine);
}

TEST_F(Blocking, a_thrown_exception_becomes_the_error_text) {
    std::expected<void, std::string> result;
    spawn_local([&]() -> Task<> {
        auto job = spawn_blocking([] { throw std::runtime_error("archive: unexpected end of data"); });
        result = co_await job;
    });
    clock.run_until_idle();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "archive: unexpected end of data");

    std::optional<std::expected<void, BlockingError>> odd;
    spawn_local([&]() -> Task<> {
        auto job = spawn_blocking([] { throw 7; });
        odd = co_await job;
    });
    clock.run_until_idle();
    ASSERT_TRUE(odd && !odd->has_value());
    EXPECT_EQ(odd->error().kind, BlockingErrorKind::Threw);
    EXPECT_EQ(odd->error().message, "the blocking job failed with an exception of unknown type");
}

TEST_F(Blocking, a_task_of_another_owner_awaiting_a_dropped_result_gets_dropped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto page = reactive::create_child_owner();
    auto job = reactive::with_owner(page, [&] {
        return spawn_blocking([released] {
            released.wait();
            return 42;
        });
    });
    std::optional<std::expected<int, BlockingError>> result;
    spawn_local([&]() -> Task<> { result = co_await job; });
    spawn_local([&]() -> Task<> {
        page.dispose();
        release.set_value();
        co_return;
    });
    clock.run_until_idle();
    ASSERT_TRUE(result && !result->has_value());
    EXPECT_EQ(result->error().kind, BlockingErrorKind::Dropped);
    EXPECT_EQ(result->error().message, DROPPED_MESSAGE);
}

TEST_F(Blocking, a_result_is_dropped_on_the_engine_thread_when_its_owner_was_disposed_meanwhile) {
    // The result's last reference records the thread that releases it.
    struct Probe {
        explicit Probe(std::thread::id* released_on) : released_on(released_on) {}
        ~Probe() { *released_on = std::this_thread::get_id(); }
        std::thread::id* released_on;
    };
    std::thread::id released_on;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool resumed = false;
    auto page = reactive::create_child_owner();
    spawn_local(
        [&]() -> Task<> {
            auto job = spawn_blocking([&released_on, released] {
                released.wait();
                return std::make_shared<Probe>(&released_on);
            });
            auto probe = co_await job;
            resumed = true;
        },
        page);
    // Runs right after the first task started its job: the page goes away while the job is still running.
    spawn_local([&]() -> Task<> {
        page.dispose();
        release.set_value();
        co_return;
    });
    clock.run_until_idle();  // waits for the job, then takes its result on the engine thread
    EXPECT_FALSE(resumed);
    EXPECT_EQ(released_on, std::this_thread::get_id());
    EXPECT_EQ(executor.live_task_count(), 0u);
}

TEST(PostToEngine, runs_work_from_another_thread_on_the_engine_thread) {
    reactive::Runtime runtime;
    FakeClock clock;
    EXPECT_FALSE(post_to_engine([] {})) << "no executor: the work is dropped";
    Executor executor(clock);
    const auto engine = std::this_thread::get_id();
    std::thread::id ran_on;
    std::thread([&] { EXPECT_TRUE(post_to_engine([&] { ran_on = std::this_thread::get_id(); })); }).join();
    EXPECT_EQ(ran_on, std::thread::id()) << "nothing runs before the engine thread takes its turn";
    clock.run_until_idle();
    EXPECT_EQ(ran_on, engine);
}

}  // namespace
}  // namespace framework::tasks
