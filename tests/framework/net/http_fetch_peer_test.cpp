// fetch: the HTTP client awaited from a local task, against the loopback server.

#include "engine_test.h"
#include "framework/net/http_fetch.h"
#include "framework/reactive/reactive.h"
#include "framework/tasks/tasks.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace framework;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScriptedAnswer;
using tolvex::testing::spin_until;

// Awaits net::fetch inside a spawned task and checks both ends of its life: the answer reaching
// the coroutine, and the request going away with the owner that the task was spawned under. Both
// tests script the server first, spawn the task, then spin until the state they wait for appears.
// The executor is built from the clock, so the clock has to stay declared above it.
class HttpFetch : public ::testing::Test {
protected:
    reactive::Runtime runtime;
    tasks::RealClock clock;
    tasks::Executor executor{clock};
    LoopbackServer server;
    net::HttpClient client;
};

TEST_F(HttpFetch, a_task_receives_the_answer) {
    server.script("/hello", ScriptedAnswer{200, {}, "hi"});
    std::optional<net::HttpAnswer> received;
    tasks::spawn_local([&]() -> tasks::Task<> {
        net::HttpRequest request;
        request.address = server.address("/hello");
        auto answer = net::fetch(request, client);
        received = co_await answer;
    });
    ASSERT_TRUE(spin_until([&] { return received.has_value(); }));
    // The outer optional says that the task resumed, the inner result whether the request
    // succeeded.
    ASSERT_TRUE(received->has_value());
    EXPECT_EQ((*received)->body, "hi");
}

TEST_F(HttpFetch, cancelling_the_task_cancels_its_request) {
    server.script("/hang", ScriptedAnswer{.never_answers = true});
    auto owner = reactive::create_child_owner();
    bool resumed = false;
    reactive::with_owner(owner, [&] {
        tasks::spawn_local([&]() -> tasks::Task<> {
            net::HttpRequest request;
            request.address = server.address("/hang");
            auto answer = net::fetch(request, client);
            co_await answer;
            resumed = true;
        });
    });
    // Disposing before the request is pending would leave nothing to cancel, and the checks below
    // would pass without testing it.
    ASSERT_TRUE(spin_until([&] { return client.pending_count() == 1; }));
    owner.dispose();
    EXPECT_EQ(client.pending_count(), 0u);
    EXPECT_FALSE(resumed);
}

}  // namespace
