// The page-to-host bridge against pages served on 127.0.0.1: only the top-level frame at the
// expected origin is heard, messages are capped, and the host's messages reach the page's listeners.

#include "framework/log/log.h"
#include "framework/web/page_message.h"
#include "framework/web/test_http_server.h"
#include "framework/web/web_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace framework::web;
using tolvex::testing::evaluate_and_wait;
using tolvex::testing::load_and_wait;
using tolvex::testing::make_view;
using tolvex::testing::settle;
using tolvex::testing::TestHttpServer;
using tolvex::testing::wait_until;

constexpr std::string_view LOG_TARGET = "framework::web";

// Answers the host: {"listening":true} once its listener is set, an echo of {"echo":v}, and on
// {"send":"sizes","cap":n} messages at and past the caps, then {"done":true}.
constexpr const char* LISTENING_PAGE = R"(<!doctype html><script>
hostBridge.addEventListener("message", (event) => {
    const data = event.data;
    if (data.echo !== undefined) hostBridge.postMessage({echoed: data.echo});
    if (data.send !== "sizes") return;
    const cap = data.cap;
    hostBridge.postMessage("x".repeat(cap - 2));
    hostBridge.postMessage("y".repeat(cap - 1));
    hostBridge.postMessage("\u00e9".repeat((cap - 2) / 2 + 1));
    let deep = 0;
    for (let i = 0; i < 64; i++) deep = [deep];
    hostBridge.postMessage(deep);
    let deeper = 0;
    for (let i = 0; i < 65; i++) deeper = [deeper];
    hostBridge.postMessage(deeper);
    hostBridge.postMessage({done: true});
});
hostBridge.postMessage({listening: true});
</script>)";

bool has_message(const tolvex::testing::TestView& view, const nlohmann::json& message) {
    return std::ranges::find(view.messages, message) != view.messages.end();
}

std::size_t depth_of(const nlohmann::json& value) {
    return value.is_array() && !value.empty() ? 1 + depth_of(value[0]) : 0;
}

TEST(Bridge, hears_the_top_frame_and_ignores_frames_inside_it) {
    TestHttpServer top;
    TestHttpServer other;
    const std::string frame = R"(<!doctype html><script>
        hostBridge.postMessage({from: "frame", origin: location.origin});
        parent.postMessage("posted:" + typeof hostBridge, "*");
    </script>)";
    top.serve("/frame", frame);
    other.serve("/frame", frame);
    // The top posts once both frames have posted: one from another origin, one from its own.
    top.serve("/", R"(<!doctype html><script>
        const notes = [];
        window.addEventListener("message", (event) => {
            if (typeof event.data !== "string" || !event.data.startsWith("posted:")) return;
            notes.push(event.data.slice(7));
            if (notes.length === 2) hostBridge.postMessage({from: "top", frames_had_bridge: notes});
        });
    </script>
    <iframe src=")" + other.origin() +
                       R"(/frame"></iframe>
    <iframe src="/frame"></iframe>)");
    auto view = make_view("bridge", top.origin());
    ASSERT_EQ(load_and_wait(*view, top.origin() + "/"), LoadState::Ready);

    ASSERT_TRUE(wait_until([&] { return !view->messages.empty(); }));
    // One more round trip through the page, so a frame's message would have arrived by now.
    ASSERT_TRUE(evaluate_and_wait(view->controller, "1").has_value());
    settle();
    ASSERT_EQ(view->messages.size(), 1u) << view->messages.back().dump();
    EXPECT_EQ(view->messages[0], nlohmann::json::parse(R"({"from":"top","frames_had_bridge":["object","object"]})"));
}

// Reports by the address it fetches whether the page has a channel to the host, then posts a large
// message and a small one.
constexpr const char* PROBING_PAGE = R"(<!doctype html><script>
fetch("/transport-" + typeof (window.qt && window.qt.webChannelTransport)).then(() => {
    hostBridge.postMessage("z".repeat(4 * 1024 * 1024));
    hostBridge.postMessage({listening: true});
    fetch("/posted");
});
</script>)";

TEST(Bridge, ignores_a_top_frame_at_another_origin) {
    TestHttpServer expected;
    TestHttpServer other;
    expected.serve("/", PROBING_PAGE);
    other.serve("/", PROBING_PAGE);
    framework::log::Capture capture;
    auto view = make_view("bridge", expected.origin());
    // At home the page has its channel and is heard (the large message is dropped by its size).
    ASSERT_EQ(load_and_wait(*view, expected.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"listening", true}}); }));
    EXPECT_EQ(expected.requests("/transport-object"), 1);

    // Elsewhere the channel is not there at all: nothing the page posts reaches the host to be parsed.
    view->messages.clear();
    capture.clear();
    ASSERT_EQ(load_and_wait(*view, other.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return other.requests("/posted") == 1; }));
    tolvex::testing::settle();
    EXPECT_EQ(other.requests("/transport-undefined"), 1);
    EXPECT_EQ(other.requests("/transport-object"), 0);
    EXPECT_TRUE(view->messages.empty()) << view->messages.front().dump();
    EXPECT_FALSE(
        capture.contains(framework::log::Level::Warn, LOG_TARGET,
                         "web view: dropped message from " + other.origin() + ", expected " + expected.origin()))
        << "the host never even saw the messages";

    auto posted = view->controller.post_message({{"echo", 1}});
    ASSERT_FALSE(posted.has_value());
    EXPECT_EQ(posted.error().kind, WebErrorKind::WrongOrigin);

    // Back home, the channel is attached again once the page has loaded, and the page is heard.
    ASSERT_EQ(load_and_wait(*view, expected.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"listening", true}}); }));
    ASSERT_TRUE(view->controller.post_message({{"echo", 1}}).has_value());
}

// While the host takes the view back home from another origin's page, that page stays in the top frame
// until the home page's answer comes: the channel must not reach it meanwhile, and home must have it once
// loaded, whether the view started at home or elsewhere.
class GoingHome : public ::testing::TestWithParam<bool> {};

TEST_P(GoingHome, opens_the_channel_only_once_home_has_loaded) {
    const bool starts_at_home = GetParam();
    TestHttpServer expected;
    TestHttpServer other;
    expected.serve("/first", LISTENING_PAGE);
    expected.serve_late("/", LISTENING_PAGE, std::chrono::milliseconds(1500));
    other.serve("/", R"(<!doctype html><script>
        let seen = false;
        setInterval(() => {
            if (seen || !(window.qt && window.qt.webChannelTransport)) return;
            seen = true;
            fetch("/saw-the-channel");
        }, 2);
        fetch("/watching");
    </script>)");
    auto view = make_view("bridge", expected.origin());
    if (starts_at_home) {
        ASSERT_EQ(load_and_wait(*view, expected.origin() + "/first"), LoadState::Ready);
        ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"listening", true}}); }));
        view->messages.clear();
    }
    ASSERT_EQ(load_and_wait(*view, other.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return other.requests("/watching") == 1; }));

    ASSERT_EQ(load_and_wait(*view, expected.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"listening", true}}); }));
    settle();
    EXPECT_EQ(other.requests("/saw-the-channel"), 0) << "the other origin's page reached the channel";
    // Home is heard and hears the host.
    ASSERT_TRUE(view->controller.post_message({{"echo", 2}}).has_value());
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"echoed", 2}}); }));
}

INSTANTIATE_TEST_SUITE_P(Bridge, GoingHome, ::testing::Bool(), [](const auto& info) {
    return info.param ? "from_a_view_that_started_at_home" : "from_a_view_that_started_elsewhere";
});

TEST(Bridge, delivers_host_messages_to_the_page_listeners) {
    TestHttpServer server;
    server.serve("/", LISTENING_PAGE);
    auto view = make_view("bridge", server.origin());
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"listening", true}}); }));

    const auto value = nlohmann::json::parse(R"({"list":[1,2.5,null],"text":"\u00fc \"quoted\"","nested":{"a":true}})");
    ASSERT_TRUE(view->controller.post_message({{"echo", value}}).has_value());
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"echoed", value}}); }));
}

TEST(Bridge, drops_messages_past_the_size_and_nesting_caps) {
    TestHttpServer server;
    server.serve("/", LISTENING_PAGE);
    framework::log::Capture capture;
    auto view = make_view("bridge", server.origin());
    ASSERT_EQ(load_and_wait(*view, server.origin() + "/"), LoadState::Ready);
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"listening", true}}); }));

    ASSERT_TRUE(view->controller.post_message({{"send", "sizes"}, {"cap", MESSAGE_SIZE_CAP}}).has_value());
    ASSERT_TRUE(wait_until([&] { return has_message(*view, {{"done", true}}); }));

    // What arrived, in order: the listening note, the text exactly at the cap, the 64-level value, done.
    ASSERT_EQ(view->messages.size(), 4u);
    ASSERT_TRUE(view->messages[1].is_string());
    EXPECT_EQ(view->messages[1].dump().size(), MESSAGE_SIZE_CAP);
    EXPECT_EQ(depth_of(view->messages[2]), MESSAGE_DEPTH_CAP);
    const auto warnings = capture.records_of(LOG_TARGET);
    const std::string too_large =
        "web view: dropped message larger than " + std::to_string(MESSAGE_SIZE_CAP) + " bytes";
    const std::string too_deep =
        "web view: dropped message nested deeper than " + std::to_string(MESSAGE_DEPTH_CAP) + " levels";
    EXPECT_EQ(std::ranges::count(
                  warnings, framework::log::Record{framework::log::Level::Warn, std::string(LOG_TARGET), too_large}),
              2);
    EXPECT_EQ(std::ranges::count(
                  warnings, framework::log::Record{framework::log::Level::Warn, std::string(LOG_TARGET), too_deep}),
              1);
}

}  // namespace
