// fetch_json: the reading rules as one table over answers (success bodies, error bodies, hostile bodies),
// then real requests to a loopback server: a success, a failed status with the service's message, a body
// over the cap, a port nobody listens on.

#include "plugins/http/fetch_json.h"

#include "framework/tasks/spawn.h"
#include "framework/testing/harness.h"
#include "support/loopback_server.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <optional>

namespace tolvex::plugins {
namespace {

namespace fw = framework;
using fw::json::Value;

// Checks how an HTTP answer becomes either a JSON value or a FetchError with a kind, a message and
// a status. The table calls read_json_answer directly with a status and a body, so no network is
// involved. The later tests send requests through fetch_json and wait for the reply in run(),
// which adds what the table cannot show: the size cap, and failures where there is no status to
// report, given as 0.
TEST(ReadJsonAnswer, reads_success_bodies_and_failed_statuses_by_the_rules) {
    // 250 characters, cut to 200 in the error message: all 150 a's and the first 50 b's remain.
    const std::string long_text = std::string(150, 'a') + std::string(100, 'b');
    // The accented letter is character 200 but takes bytes 200 and 201. A cut after 200 bytes
    // would split it and leave broken UTF-8, so the expected message is 201 bytes long.
    const std::string accented = std::string(199, 'x') + "\xc3\xa9" + "tail";
    // Well-formed JSON, but nested 500 levels deep. It comes back as plain text, like a body that
    // is not JSON, rather than as an error.
    const std::string deep = std::string(500, '[') + std::string(500, ']');
    using enum fw::net::HttpErrorKind;
    const struct {
        const char* name;
        std::uint16_t status;
        std::string body;
        // Set for statuses 200 to 299, with the rows at 199 and 302 just outside. A blank or empty
        // body counts as success and gives JSON null.
        std::optional<Value> value;       // success
        // The message is the first of these that is a string: the message inside "error", then
        // "error_description", then "error" itself. With {"error":{"code":7}} none of them is, so
        // the body's own text is used, up to 200 characters.
        std::optional<FetchError> error;  // failure
    } cases[] = {
        {"object", 200, R"({"title":"Song"})", Value{{"title", "Song"}}, std::nullopt},
        {"any 2xx", 204, "[1,2]", Value::array({1, 2}), std::nullopt},
        {"blank body", 200, " \r\n\t", Value(nullptr), std::nullopt},
        {"empty body", 299, "", Value(nullptr), std::nullopt},
        {"not json", 200, "<html>nope</html>", Value("<html>nope</html>"), std::nullopt},
        {"too deep", 200, deep, Value(deep), std::nullopt},
        {"error message", 404, R"({"error":{"message":"gone"}})", std::nullopt, FetchError{{Status, "gone"}, 404}},
        {"description", 500, R"({"error_description":"desc","error":"e"})", std::nullopt,
         FetchError{{Status, "desc"}, 500}},
        {"error text", 400, R"({"error":"bad"})", std::nullopt, FetchError{{Status, "bad"}, 400}},
        {"message before description", 401, R"({"error":{"message":"m"},"error_description":"d"})", std::nullopt,
         FetchError{{Status, "m"}, 401}},
        {"first pointer not a string", 403, R"({"error":{"code":7}})", std::nullopt,
         FetchError{{Status, R"({"error":{"code":7}})"}, 403}},
        {"error a number", 400, R"({"error":5,"error_description":7})", std::nullopt,
         FetchError{{Status, R"({"error":5,"error_description":7})"}, 400}},
        {"plain text", 503, long_text, std::nullopt, FetchError{{Status, long_text.substr(0, 200)}, 503}},
        {"cut by characters", 502, accented, std::nullopt, FetchError{{Status, accented.substr(0, 199 + 2)}, 502}},
        {"redirect status", 302, "", std::nullopt, FetchError{{Status, ""}, 302}},
        {"below 200", 199, "{}", std::nullopt, FetchError{{Status, "{}"}, 199}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonReply reply = read_json_answer(c.status, c.body);
        // Asks whether the row expects success, not whether the value is null: the blank-body rows
        // hold a JSON null and still take this branch.
        if (c.value) {
            ASSERT_TRUE(reply.has_value()) << reply.error().message;
            EXPECT_EQ(*reply, *c.value);
        } else {
            ASSERT_FALSE(reply.has_value());
            EXPECT_EQ(reply.error(), *c.error);
        }
    }
}

class FetchJsonPeer : public ::testing::Test {
protected:
    // Starts the request as a local task and keeps the harness going until the task has stored its
    // reply. If none comes in time, the expectation fails and a TimedOut error with status 0 is
    // returned, so callers never read an empty optional.
    JsonReply run(fw::net::HttpRequest request) {
        std::optional<JsonReply> reply;
        (void)fw::tasks::spawn_local(
            [&reply, request]() -> fw::tasks::Task<> { reply = co_await fetch_json(request); });
        EXPECT_TRUE(h.wait_until([&] { return reply.has_value(); }));
        return reply.value_or(std::unexpected(FetchError{{fw::net::HttpErrorKind::TimedOut, "no answer in time"}, 0}));
    }
    fw::net::HttpRequest get(const std::string& path) {
        fw::net::HttpRequest request;
        request.address = server.address(path);
        return request;
    }

    fw::testing::Harness h;
    testing::LoopbackServer server;
};

TEST_F(FetchJsonPeer, a_success_gives_the_value_and_a_failed_status_the_services_message) {
    server.script("/ok", {200, {{"Content-Type", "application/json"}}, R"({"title":"Song"})"});
    server.script("/gone", {404, {}, R"({"error":{"message":"No such item"}})"});
    const JsonReply ok = run(get("/ok"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ((*ok)["title"], "Song");
    EXPECT_EQ(run(get("/gone")),
              (JsonReply(std::unexpected(FetchError{{fw::net::HttpErrorKind::Status, "No such item"}, 404}))));
}

TEST_F(FetchJsonPeer, a_body_over_the_cap_ends_without_an_answer) {
    // One byte over the cap, and all spaces: a smaller body of this kind would read as null, so
    // only the size can cause the failure.
    server.script("/big", {200, {}, std::string(MAX_JSON_REPLY_BYTES + 1, ' ')});
    fw::net::HttpRequest request = get("/big");
    // The request itself allows 64 times the cap, which shows that a caller's larger limit does
    // not lift the one in fetch_json.
    request.options.max_response_bytes = 64 * MAX_JSON_REPLY_BYTES;
    const JsonReply reply = run(request);
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind, fw::net::HttpErrorKind::TooLarge);
    // The server did send 200, but a body that was cut off is no answer, so the status is 0.
    EXPECT_EQ(reply.error().status, 0);
    EXPECT_FALSE(reply.error().message.empty());
}

TEST_F(FetchJsonPeer, no_server_gives_status_0_and_the_clients_text) {
    QTcpServer closed;
    // Port 0 lets the system pick a free port. The number has to be read before close(), after
    // which the server no longer reports it, and once closed nobody listens there.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const auto port = closed.serverPort();
    closed.close();
    fw::net::HttpRequest request;
    request.address = "http://127.0.0.1:" + std::to_string(port) + "/x";
    const JsonReply reply = run(request);
    ASSERT_FALSE(reply.has_value());
    EXPECT_EQ(reply.error().kind, fw::net::HttpErrorKind::NoConnection);
    EXPECT_EQ(reply.error().status, 0);
    // The text comes from the HTTP client, so the test asks only that there is some.
    EXPECT_FALSE(reply.error().message.empty());
}

}  // namespace
}  // namespace tolvex::plugins
