// The HTTP client against a loopback server in the test: answers of any status, the total time-out,
// the size cap, redirects and what the request carried to the server.

#include "engine_test.h"
#include "framework/net/http_client.h"
#include "loopback_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace framework::net;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScriptedAnswer;
using tolvex::testing::spin_until;

class HttpClientPeer : public tolvex::testing::EngineThreadTest {
protected:
    std::optional<HttpAnswer> fetch(HttpRequest request) {
        std::optional<HttpAnswer> received;
        client.send(std::move(request), [&](HttpAnswer answer) { received = std::move(answer); });
        spin_until([&] { return received.has_value(); }, 15000);
        return received;
    }

    HttpRequest get(const std::string& path) {
        HttpRequest request;
        request.address = server.address(path);
        return request;
    }

    LoopbackServer server;
    HttpClient client;
};

TEST_F(HttpClientPeer, a_not_found_page_is_an_answer_with_its_status_headers_and_body) {
    server.script("/missing", ScriptedAnswer{404, {{"Content-Type", "application/json"}}, "{\"error\":\"gone\"}"});
    const auto answer = fetch(get("/missing"));
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value()) << answer->error().message;
    EXPECT_EQ((*answer)->status, 404);
    EXPECT_EQ((*answer)->body, "{\"error\":\"gone\"}");
    EXPECT_EQ((*answer)->header("content-type"), "application/json");
}

TEST_F(HttpClientPeer, a_request_that_is_never_answered_ends_with_the_time_out_error) {
    server.script("/hang", ScriptedAnswer{.never_answers = true});
    HttpRequest request = get("/hang");
    request.options.total_timeout_ms = 300;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, HttpErrorKind::TimedOut);
    EXPECT_EQ(answer->error().message, "time-out: no complete answer from 127.0.0.1 within 300 ms");
    EXPECT_EQ(client.pending_count(), 0u);
}

struct SizeCase {
    std::string_view name;
    std::size_t body_bytes;
    bool is_chunked;
    bool is_refused;
};

const SizeCase SIZE_CASES[] = {
    {"declared_length_at_the_cap", 64 * 1024, false, false},
    {"declared_length_one_past_the_cap", 64 * 1024 + 1, false, true},
    {"chunked_body_at_the_cap", 64 * 1024, true, false},
    {"chunked_body_past_the_cap", 200 * 1024, true, true},
};

class HttpBodyCap : public HttpClientPeer, public testing::WithParamInterface<SizeCase> {};

TEST_P(HttpBodyCap, refuses_a_body_past_the_cap) {
    const auto& row = GetParam();
    server.script("/body", ScriptedAnswer{200, {}, std::string(row.body_bytes, 'x'), row.is_chunked});
    HttpRequest request = get("/body");
    request.options.max_response_bytes = 64 * 1024;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    if (!row.is_refused) {
        ASSERT_TRUE(answer->has_value()) << answer->error().message;
        EXPECT_EQ((*answer)->body.size(), row.body_bytes);
        return;
    }
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, HttpErrorKind::TooLarge);
    EXPECT_EQ(answer->error().message, "response too large: more than 65536 bytes");
}

INSTANTIATE_TEST_SUITE_P(HttpClient, HttpBodyCap, testing::ValuesIn(SIZE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientPeer, method_ordered_headers_and_body_reach_the_server) {
    server.script("/echo", ScriptedAnswer{201, {}, "made"});
    HttpRequest request = get("/echo");
    request.method = "POST";
    request.headers = {{"User-Agent", "Tolvex/0.1"}, {"X-First", "1"}, {"X-Second", "2"}};
    request.body = "{\"a\":1}";
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    EXPECT_EQ((*answer)->status, 201);
    ASSERT_EQ(server.received().size(), 1u);
    const auto& received = server.received()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, "{\"a\":1}");
    std::vector<std::string> ours;
    for (const auto& [name, value] : received.headers) {
        if (name == "User-Agent" || name.starts_with("X-"))
            ours.push_back(name + "=" + value);
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"User-Agent=Tolvex/0.1", "X-First=1", "X-Second=2"}));
}

TEST_F(HttpClientPeer, a_redirect_to_another_web_address_is_followed) {
    server.script("/old", ScriptedAnswer{302, {{"Location", server.address("/new")}}, ""});
    server.script("/new", ScriptedAnswer{200, {}, "moved here"});
    const auto answer = fetch(get("/old"));
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    EXPECT_EQ((*answer)->body, "moved here");
}

TEST_F(HttpClientPeer, a_redirect_to_a_file_is_refused) {
    server.script("/sneaky", ScriptedAnswer{302, {{"Location", "file:///etc/passwd"}}, ""});
    const auto answer = fetch(get("/sneaky"));
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value()) << (*answer)->status;
    EXPECT_EQ(answer->error().kind, HttpErrorKind::Refused);
    EXPECT_EQ(answer->error().message, "redirect refused: only http and https addresses are followed");
}

TEST_F(HttpClientPeer, a_redirect_loop_ends_after_the_limit) {
    server.script("/loop", ScriptedAnswer{302, {{"Location", server.address("/loop")}}, ""});
    HttpRequest request = get("/loop");
    request.options.max_redirects = 2;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().message, "too many redirects (more than 2)");
}

TEST_F(HttpClientPeer, redirects_are_answered_as_they_are_when_not_followed) {
    server.script("/old", ScriptedAnswer{302, {{"Location", server.address("/new")}}, ""});
    HttpRequest request = get("/old");
    request.options.follow_redirects = false;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value() && answer->has_value());
    EXPECT_EQ((*answer)->status, 302);
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(HttpClientPeer, a_cancelled_request_is_never_answered) {
    server.script("/hang", ScriptedAnswer{.never_answers = true});
    bool called = false;
    const auto id = client.send(get("/hang"), [&](HttpAnswer) { called = true; });
    ASSERT_TRUE(spin_until([&] { return !server.received().empty(); }));
    client.cancel(id);
    tolvex::testing::drain_events();
    EXPECT_FALSE(called);
    EXPECT_EQ(client.pending_count(), 0u);
}

TEST_F(HttpClientPeer, nothing_listening_is_a_transport_error) {
    HttpRequest request;
    request.address = "http://127.0.0.1:1/";
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, HttpErrorKind::Transport);
    EXPECT_FALSE(answer->error().message.empty());
}

}  // namespace
