// The executor in real mode, on Qt's event loop: a timer, a blocking job and work posted from another
// thread all come back to the engine thread while the loop runs.

#include "framework/reactive/runtime.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/real_clock.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace framework::tasks {
namespace {

using namespace std::chrono_literals;

TEST(RealExecutor, runs_sleeps_blocking_results_and_posted_work_on_the_qt_event_loop) {
    reactive::Runtime runtime;
    RealClock clock;
    Executor executor(clock);
    const auto engine = std::this_thread::get_id();
    QEventLoop loop;
    // Only a guard against a hang; the test asserts no time.
    QTimer::singleShot(30'000, &loop, [&] { loop.exit(1); });

    std::vector<std::string> log;
    std::thread poster;
    spawn_local([&]() -> Task<> {
        const Instant before = clock.now();
        co_await sleep(2ms);
        log.push_back(clock.now() - before >= 2ms ? "slept" : "woke early");
        auto job = spawn_blocking([] { return std::string("from the pool"); });
        auto answer = co_await job;
        log.push_back(answer.value_or("error") + (std::this_thread::get_id() == engine ? " on the engine" : ""));
        poster = std::thread([&] {
            post_to_engine([&] {
                log.push_back(std::this_thread::get_id() == engine ? "posted on the engine" : "posted elsewhere");
                loop.exit(0);
            });
        });
    });
    EXPECT_EQ(loop.exec(), 0);
    poster.join();
    EXPECT_EQ(log, (std::vector<std::string>{"slept", "from the pool on the engine", "posted on the engine"}));
}

}  // namespace
}  // namespace framework::tasks
