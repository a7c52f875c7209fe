// The sign-in through the system browser: the loopback request and token reply readers as tables, the
// PKCE challenge against its published example, then whole flows against a fake provider on loopback:
// the browser's address, a forged answer refused, the right one taken once and the port closed, tokens
// kept only in the credential store and never logged; the wait's bound, a dropped sign-in, a refused
// exchange.

#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/secrets/fake_secret_backend.h"
#include "framework/tasks/spawn.h"
#include "framework/testing/harness.h"
#include "plugins/oauth/callback_listener.h"
#include "plugins/oauth/oauth_authorize.h"
#include "plugins/oauth/oauth_callback.h"
#include "plugins/oauth/oauth_tokens.h"
#include "secrets/secrets.h"
#include "support/fake_desktop_core.h"
#include "support/loopback_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <expected>
#include <optional>

namespace tolvex::plugins::oauth {
namespace {

namespace fw = framework;
using fw::json::Value;

// The reader works on the text of the request head alone, so these rows need no socket. It decodes
// values but does not judge the state; comparing that is left to the running flow, tested further
// down.
TEST(OAuthCallbackRequest, only_a_well_formed_get_of_the_callback_path_is_read) {
    using enum CallbackErrorKind;
    // A CallbackQuery is code, state and error in that order, each absent when not sent. In the
    // first row %2F becomes / and + becomes a space, so c%2F1 and s+t read as "c/1" and "s t". The
    // long value is one byte over its limit, while the filler of the long head alone uses up the
    // whole limit before the request line is counted.
    const struct {
        const char* name;
        std::string head;
        std::expected<CallbackQuery, CallbackErrorKind> query;
    } cases[] = {
        {"code and state", "GET /callback?code=c%2F1&state=s+t HTTP/1.1\r\nHost: x\r\n\r\n",
         CallbackQuery{"c/1", "s t", std::nullopt}},
        {"error answer", "GET /callback?error=access_denied&state=s HTTP/1.1\r\n\r\n",
         CallbackQuery{std::nullopt, "s", "access_denied"}},
        {"other names ignored", "GET /callback?scope=a&code=c&state=s&x HTTP/1.0\r\n\r\n",
         CallbackQuery{"c", "s", std::nullopt}},
        {"no query", "GET /callback HTTP/1.1\r\n\r\n", CallbackQuery{}},
        {"post", "POST /callback?code=c&state=s HTTP/1.1\r\n\r\n", std::unexpected(NotGet)},
        {"other path", "GET /callbackx?code=c&state=s HTTP/1.1\r\n\r\n", std::unexpected(WrongPath)},
        {"path prefix", "GET /other/callback?code=c HTTP/1.1\r\n\r\n", std::unexpected(WrongPath)},
        {"state twice", "GET /callback?state=a&code=c&state=b HTTP/1.1\r\n\r\n", std::unexpected(Repeated)},
        {"broken escape", "GET /callback?code=%2&state=s HTTP/1.1\r\n\r\n", std::unexpected(MalformedEscape)},
        {"bad hex", "GET /callback?code=%zz&state=s HTTP/1.1\r\n\r\n", std::unexpected(MalformedEscape)},
        {"value too long",
         "GET /callback?state=s&code=" + std::string(MAX_CALLBACK_VALUE_BYTES + 1, 'c') + " HTTP/1.1\r\n\r\n",
         std::unexpected(TooLong)},
        {"no version", "GET /callback?code=c\r\n\r\n", std::unexpected(MalformedLine)},
        {"head too long", "GET /callback HTTP/1.1\r\nX: " + std::string(MAX_CALLBACK_HEAD_BYTES, 'x') + "\r\n\r\n",
         std::unexpected(TooLarge)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = read_callback_request(c.head);
        // Fatal, since the branches below read either the value or the error, and reading the
        // wrong one is undefined.
        ASSERT_EQ(read.has_value(), c.query.has_value());
        if (c.query) {
            EXPECT_EQ(*read, *c.query);
        } else {
            EXPECT_EQ(read.error().kind, c.query.error());
            EXPECT_FALSE(read.error().message.empty());
        }
    }
}

// One bad field rejects the whole reply instead of being dropped, unlike the author or thumbnail
// of a link. A null refresh_token or expires_in counts as not sent.
TEST(OAuthTokenReply, tokens_are_read_checked_and_kept_in_their_stored_form) {
    // expires_in is in seconds and the stored expiry in milliseconds: 3600 becomes 1'000'000 +
    // 3'600'000 = 4'600'000.
    constexpr std::int64_t NOW = 1'000'000;
    // One byte over the limit, and distinctive enough to search for in the error text.
    const std::string long_token(MAX_TOKEN_BYTES + 1, 't');
    // The huge lifetime, 18'000'000'000'000'000'000, fits an unsigned 64-bit number but not a
    // signed one, whose maximum is about 9.2 times 10 to the 18th. It has to be rejected before
    // any conversion or multiplication can wrap it into a believable expiry.
    const struct {
        const char* name;
        Value reply;
        std::optional<OAuthTokens> tokens;
    } cases[] = {
        {"full", Value{{"access_token", "a"}, {"refresh_token", "r"}, {"expires_in", 3600}, {"token_type", "Bearer"}},
         OAuthTokens{"a", "r", NOW + 3'600'000}},
        {"access only", Value{{"access_token", "a"}}, OAuthTokens{"a", std::nullopt, std::nullopt}},
        {"nulls", Value{{"access_token", "a"}, {"refresh_token", nullptr}, {"expires_in", nullptr}},
         OAuthTokens{"a", std::nullopt, std::nullopt}},
        {"no access", Value{{"refresh_token", "r"}}, std::nullopt},
        {"empty access", Value{{"access_token", ""}}, std::nullopt},
        {"access a number", Value{{"access_token", 5}}, std::nullopt},
        {"token too long", Value{{"access_token", long_token}}, std::nullopt},
        {"refresh an object", Value{{"access_token", "a"}, {"refresh_token", Value::object()}}, std::nullopt},
        {"lifetime a text", Value{{"access_token", "a"}, {"expires_in", "3600"}}, std::nullopt},
        {"lifetime a fraction", Value{{"access_token", "a"}, {"expires_in", 1.5}}, std::nullopt},
        {"lifetime negative", Value{{"access_token", "a"}, {"expires_in", -1}}, std::nullopt},
        {"lifetime huge", Value{{"access_token", "a"}, {"expires_in", 18'000'000'000'000'000'000ULL}}, std::nullopt},
        {"an array", Value::array({"access_token", "a"}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = read_token_reply(c.reply, NOW);
        ASSERT_EQ(read.has_value(), c.tokens.has_value());
        if (!c.tokens) {
            EXPECT_EQ(read.error().kind, SourceErrorKind::Unreadable);
            // A rejected token must not be quoted in the message, since messages can end up on
            // screen or in a log.
            EXPECT_EQ(read.error().message.find(long_token), std::string::npos);
            continue;
        }
        EXPECT_EQ(*read, *c.tokens);
        // Writing and reading back must give the same tokens, absent fields included.
        EXPECT_EQ(read_stored_tokens(write_stored_tokens(*read)), c.tokens);
    }
    // Pins the exact stored text: an absent refresh token is written as null, and the expiry under
    // expires_at_ms as an absolute time, not a lifetime.
    EXPECT_EQ(write_stored_tokens({"a", std::nullopt, 5}),
              R"({"access_token":"a","expires_at_ms":5,"refresh_token":null})");
    // A damaged entry reads as no tokens rather than as an error.
    EXPECT_EQ(read_stored_tokens("not json"), std::nullopt);
}

TEST(OAuthPkce, the_challenge_is_the_s256_of_the_verifier_and_tokens_are_fresh) {
    // The challenge is the SHA-256 of the verifier's text in unpadded base64url, so 32 bytes give
    // 43 characters.
    EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const std::string first = random_url_token();
    // 43 is also the shortest verifier PKCE allows. With the alphabet checked next, the token can
    // stand in an address without escaping.
    EXPECT_EQ(first.size(), 43u);
    EXPECT_EQ(first.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    // Two draws in a row must differ; a constant or reseeded source would fail here.
    EXPECT_NE(first, random_url_token());
    // Without an argument the fixed default port is used; the flows below pass their own.
    EXPECT_EQ(redirect_address(), "http://127.0.0.1:43821/callback");
}

// Runs whole sign-ins in one process: the fake desktop records the address meant for the browser,
// the test plays the browser's part with send_callback, and the loopback provider answers the
// token exchange. What the flow returns lands in result, and what it keeps lands in backend.
class OAuthFlow : public ::testing::Test {
protected:
    OAuthFlow() {
        // This name becomes the first part of the key under which entries are found in the
        // backend.
        secrets::install_secret_backend(backend, "tolvex-test");
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe closes when the constructor ends,
        // which releases the number for the flow to listen on.
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // The backend is installed globally, so it has to be removed before the next test installs its
    // own.
    ~OAuthFlow() override { secrets::clear_secret_backend(); }

    // Built anew on each call, so a test can alter one field without touching other flows. Both
    // provider addresses lead to the loopback server.
    OAuthRequest request() const {
        return OAuthRequest{"spotify",  provider.address("/authorize"), provider.address("/token"),
                            "client-1", {"user-read", "playlist-read"}, port};
    }

    // Starts the flow; the result lands in `result`.
    fw::tasks::TaskHandle start(OAuthRequest req) {
        // The coroutine writes into this fixture, so the fixture must outlive it. The assignment
        // is reached only when oauth_authorize returns; a cancelled task leaves result empty.
        // Dropping the returned handle does not stop the flow, as the tests that discard it show.
        return fw::tasks::spawn_local([this, req]() -> fw::tasks::Task<> { result = co_await oauth_authorize(req); });
    }

    // The query of the next address the browser was sent to.
    QUrlQuery opened_query() {
        // A reference, so addresses opened during the wait become visible through it.
        const auto& opened = desktop.backend().opened_addresses();
        EXPECT_TRUE(h.wait_until([&] { return opened.size() > seen_addresses; }));
        // EXPECT does not leave the function, so this guards the index below when no address came.
        if (opened.size() <= seen_addresses)
            return {};
        // Moves on by one address per call, so a second flow in the same test gets its own query
        // and not the first one's.
        return QUrlQuery(QUrl(QString::fromStdString(opened[seen_addresses++])));
    }

    // Sends `head` to the callback port as a browser would; the whole answer, or none when nobody listens.
    std::optional<std::string> send_callback(const std::string& head) {
        // Each call uses a fresh connection and reads until the other side closes it, so the
        // listener must close after answering for this to finish.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        bool failed = false;
        QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](auto error) {
            // The remote side closing is the normal end of an answer; other errors, such as a
            // refused connection, mean nobody served the request.
            if (error != QAbstractSocket::RemoteHostClosedError)
                failed = true;
        });
        EXPECT_TRUE(h.wait_until([&] { return failed || socket.state() == QAbstractSocket::ConnectedState; }));
        if (failed)
            return std::nullopt;
        socket.write(head.c_str(), static_cast<qint64>(head.size()));
        std::string answer;
        // The predicate collects data each time it is polled, and ends once the socket is
        // disconnected.
        EXPECT_TRUE(h.wait_until([&] {
            answer += socket.readAll().toStdString();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }));
        // Picks up bytes that arrived between the last read and the state check.
        answer += socket.readAll().toStdString();
        return answer;
    }

    // Tries to bind the port itself, which fails while the flow still listens. The trial server
    // closes on return, so asking does not occupy the port.
    bool port_is_free() const {
        QTcpServer again;
        return again.listen(QHostAddress::LocalHost, port);
    }

    // Declared first and so destroyed last, after the members that may still rely on the event
    // loop.
    fw::testing::Harness h;
    testing::FakeDesktopCore desktop;
    testing::LoopbackServer provider;
    std::shared_ptr<fw::secrets::FakeSecretBackend> backend = std::make_shared<fw::secrets::FakeSecretBackend>();
    fw::log::Capture log;
    std::uint16_t port = 0;
    std::size_t seen_addresses = 0;
    // Three states: empty while the flow runs or after it was cancelled, a value on success, an
    // error on failure.
    std::optional<std::expected<void, SourceError>> result;
};

// Follows one sign-in through its stages: the authorize address, three answers that must be turned
// away, the genuine one, the token exchange, the stored entry and finally the log.
TEST_F(OAuthFlow, the_right_answer_is_taken_once_exchanged_and_kept_in_the_credential_store) {
    provider.script("/token", {200,
                               {{"Content-Type", "application/json"}},
                               R"({"access_token":"AT-123","refresh_token":"RT-456","expires_in":3600})"});
    (void)start(request());
    const QUrlQuery query = opened_query();
    EXPECT_EQ(query.queryItemValue("response_type").toStdString(), "code");
    EXPECT_EQ(query.queryItemValue("client_id").toStdString(), "client-1");
    EXPECT_EQ(query.queryItemValue("code_challenge_method").toStdString(), "S256");
    // Decoded fully because the colon and slashes of the address may be percent-encoded in the
    // query.
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded).toStdString(), redirect_address(port));
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded).toStdString(), "user-read playlist-read");
    const std::string state = query.queryItemValue("state", QUrl::FullyDecoded).toStdString();
    const std::string challenge = query.queryItemValue("code_challenge", QUrl::FullyDecoded).toStdString();
    ASSERT_EQ(state.size(), 43u);
    ASSERT_EQ(challenge.size(), 43u);

    // A wrong state, a missing state and a foreign path are each answered, with 400, 400 and 404,
    // yet the listener must stay open. Otherwise any local page could end a sign-in by sending a
    // bad request.
    const auto forged = send_callback("GET /callback?code=FORGED&state=wrong HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(forged.has_value());
    EXPECT_TRUE(forged->starts_with("HTTP/1.1 400")) << *forged;
    const auto no_state = send_callback("GET /callback?code=FORGED HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(no_state.has_value());
    EXPECT_TRUE(no_state->starts_with("HTTP/1.1 400"));
    const auto elsewhere = send_callback("GET /favicon.ico HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_TRUE(elsewhere->starts_with("HTTP/1.1 404"));
    // Lets pending work run first, so a flow that had wrongly ended would have filled result by
    // now.
    h.settle();
    EXPECT_FALSE(result.has_value()) << "a refused answer does not end the sign-in";

    const auto taken = send_callback("GET /callback?code=CODE-789&state=" + state + " HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->starts_with("HTTP/1.1 200")) << *taken;
    // The browser's 200 does not yet mean success: the code still has to be exchanged, so the
    // outcome is awaited separately.
    ASSERT_TRUE(h.wait_until([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value()) << result->error();

    // No answer at all is expected here, not a 400: the listener is gone once the right answer was
    // taken.
    EXPECT_EQ(send_callback("GET /callback?code=AGAIN&state=" + state + " HTTP/1.1\r\n\r\n"), std::nullopt);
    EXPECT_TRUE(port_is_free());

    // Exactly one exchange, so none of the refused codes reached the token endpoint.
    ASSERT_EQ(provider.received().size(), 1u);
    const auto& exchange = provider.received().front();
    EXPECT_EQ(exchange.method, "POST");
    // The exchange body is form-encoded and has the same syntax as a query, so QUrlQuery can read
    // it.
    const QUrlQuery form(QString::fromStdString(exchange.body));
    EXPECT_EQ(form.queryItemValue("grant_type").toStdString(), "authorization_code");
    EXPECT_EQ(form.queryItemValue("code", QUrl::FullyDecoded).toStdString(), "CODE-789");
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded).toStdString(), redirect_address(port));
    // Hashing the verifier sent now must give the challenge sent at the start; that link is what
    // PKCE lets the provider check.
    EXPECT_EQ(pkce_challenge(form.queryItemValue("code_verifier", QUrl::FullyDecoded).toStdString()), challenge);

    const auto entries = backend->entries();
    // The key is the installed name, a newline, then the request's service followed by ".oauth".
    ASSERT_EQ(entries.count("tolvex-test\nspotify.oauth"), 1u);
    const auto stored = read_stored_tokens(entries.at("tolvex-test\nspotify.oauth"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->access_token, "AT-123");
    EXPECT_EQ(stored->refresh_token, std::optional<std::string>("RT-456"));
    EXPECT_EQ(stored->expires_at_ms, h.clock().wall_ms() + 3'600'000);
    // The state is searched for along with the tokens and the code, since it too is a secret of
    // the running sign-in.
    for (const auto& record : log.records())
        for (const std::string& secret : std::vector<std::string>{"AT-123", "RT-456", "CODE-789", state})
            EXPECT_EQ(record.message.find(secret), std::string::npos) << record.message;
}

TEST_F(OAuthFlow, the_wait_is_bounded_and_a_dropped_sign_in_closes_the_port) {
    (void)start(request());
    (void)opened_query();
    EXPECT_FALSE(port_is_free());
    // No callback is sent, so only the moved clock can end the wait, and it does so as a
    // cancellation.
    h.advance(OAUTH_WAIT);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result,
              std::unexpected(SourceError{SourceErrorKind::Cancelled, fw::i18n::tr("plugins.sign_in_cancelled")}));
    EXPECT_TRUE(port_is_free());

    // Clears the first run's error, so the check for an empty result below speaks of the second
    // run.
    result.reset();
    const auto handle = start(request());
    h.settle();
    EXPECT_FALSE(port_is_free());
    // Cancelling must release the listener by itself, with no callback and no timeout to help.
    handle.cancel();
    h.settle();
    EXPECT_TRUE(port_is_free());
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(provider.received().empty());
    EXPECT_TRUE(backend->entries().empty());
}

// A half-sent request on a socket of the callback port, left open.
std::unique_ptr<QTcpSocket> half_request(fw::testing::Harness& h, std::uint16_t port) {
    // The caller owns the socket and must hold on to it, because destroying it would close the
    // connection.
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(h.wait_until([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
    // The head stops before its blank line, so the listener has to go on waiting for the rest.
    socket->write("GET /callback?co");
    socket->flush();
    return socket;
}

// Fills the connection limit with unfinished requests, then checks that the genuine callback is
// still served.
TEST_F(OAuthFlow, idle_connections_neither_keep_the_answer_out_nor_stay_open) {
    provider.script("/token", {200, {}, R"({"access_token":"AT"})"});
    (void)start(request());
    const std::string state = opened_query().queryItemValue("state", QUrl::FullyDecoded).toStdString();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (std::size_t i = 0; i < MAX_CALLBACK_CONNECTIONS; ++i)
        idle.push_back(half_request(h, port));
    // Lets the listener accept the idle sockets before the clock moves, so their deadlines start
    // now.
    h.settle();

    // Each idle one has a few seconds to finish its request, and is closed after them.
    h.advance(CALLBACK_HEAD_DEADLINE - std::chrono::milliseconds(100));
    // 100 ms before the deadline the first one is still open, so the callback below cannot owe its
    // place to an expired connection.
    EXPECT_EQ(idle.front()->state(), QAbstractSocket::ConnectedState);
    const auto taken = send_callback("GET /callback?code=C&state=" + state + " HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->starts_with("HTTP/1.1 200")) << *taken;
    ASSERT_TRUE(h.wait_until([&] { return result.has_value(); }));
    EXPECT_TRUE(result->has_value()) << result->error();
}

TEST_F(OAuthFlow, a_connection_that_does_not_send_its_request_in_time_is_closed) {
    (void)start(request());
    (void)opened_query();
    const auto slow = half_request(h, port);
    // Checks both sides of the limit: still open 100 ms early, closed once the remaining 100 ms
    // have passed.
    h.advance(CALLBACK_HEAD_DEADLINE - std::chrono::milliseconds(100));
    EXPECT_EQ(slow->state(), QAbstractSocket::ConnectedState);
    h.advance(std::chrono::milliseconds(100));
    // The close travels over a real socket, so it is awaited rather than expected at once.
    EXPECT_TRUE(h.wait_until([&] { return slow->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(result.has_value()) << "a closed connection does not end the sign-in";
}

TEST_F(OAuthFlow, a_port_the_system_chooses_is_the_one_in_both_addresses) {
    provider.script("/token", {200, {}, R"({"access_token":"AT"})"});
    OAuthRequest any_port = request();
    // With port 0 the number is known only after the listener is bound, so the redirect address
    // has to be built after that.
    any_port.port = 0;
    (void)start(any_port);
    const QUrlQuery query = opened_query();
    const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    ASSERT_EQ(redirect.host(), "127.0.0.1");
    ASSERT_GT(redirect.port(), 0);
    // send_callback connects to the fixture's port, which still holds the probed number until it
    // is replaced here.
    port = static_cast<std::uint16_t>(redirect.port());
    const std::string state = query.queryItemValue("state", QUrl::FullyDecoded).toStdString();
    const auto taken = send_callback("GET /callback?code=C&state=" + state + " HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->starts_with("HTTP/1.1 200")) << *taken;
    ASSERT_TRUE(h.wait_until([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value()) << result->error();
    const QUrlQuery form(QString::fromStdString(provider.received().front().body));
    // OAuth requires the exchange to repeat the redirect address of the authorize request, so the
    // chosen port must appear here and not 0.
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect.toString());
}

TEST_F(OAuthFlow, a_fixed_port_another_program_holds_is_named_in_the_error) {
    // Holds the port for the whole test, so the flow's own listen must fail.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, port));
    (void)start(request());
    ASSERT_TRUE(h.wait_until([&] { return result.has_value(); }));
    EXPECT_EQ(*result, std::unexpected(SourceError{SourceErrorKind::Local,
                                                   "port " + std::to_string(port) +
                                                       " of 127.0.0.1, where the sign-in's answer comes back, is taken "
                                                       "by another program: close that program and try again"}));
    EXPECT_TRUE(desktop.backend().opened_addresses().empty()) << "the browser is not sent anywhere";
}

TEST_F(OAuthFlow, refusals_end_the_sign_in_with_a_text_of_their_kind_and_keep_nothing) {
    using enum SourceErrorKind;
    // The row for a declined sign-in scripts an empty token reply: if an exchange were tried after
    // all, the error would differ from Cancelled.
    const struct {
        const char* name;
        std::string answer;
        testing::ScriptedAnswer token_answer;
        SourceError error;
    } cases[] = {
        {"a grant the service refuses",
         "code=C",
         {400, {}, R"({"error":"invalid_grant","error_description":"Code expired"})"},
         {Refused, "Code expired"}},
        // The code may still be good: a failure of the moment is told apart from a refusal.
        {"a token endpoint that is down for now",
         "code=C",
         {503, {}, R"({"error":"temporarily_unavailable","error_description":"Try later"})"},
         {Unreachable, "Try later"}},
        {"the user said no",
         "error=access_denied",
         {200, {}, ""},
         {Cancelled, fw::i18n::tr("plugins.sign_in_cancelled")}},
        {"a reply without a token",
         "code=C",
         {200, {}, R"({"token_type":"bearer"})"},
         {Unreadable, "the token reply has no access_token"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        provider.script("/token", c.token_answer);
        // The rows share one fixture and one port, so each flow must have released the port before
        // the next can start.
        result.reset();
        (void)start(request());
        // Every sign-in has a new state, so it is read from the newest address and not reused
        // between rows.
        const std::string next_state = opened_query().queryItemValue("state", QUrl::FullyDecoded).toStdString();
        (void)send_callback("GET /callback?" + c.answer + "&state=" + next_state + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(h.wait_until([&] { return result.has_value(); }));
        EXPECT_EQ(*result, std::unexpected(c.error));
        EXPECT_TRUE(backend->entries().empty());
    }

    result.reset();
    OAuthRequest without_client = request();
    without_client.client_id.clear();
    (void)start(without_client);
    // No browser address or callback is awaited: a missing client id must end the flow before
    // either is needed.
    h.settle();
    EXPECT_EQ(*result, std::unexpected(SourceError{Local, fw::i18n::tr("plugins.need_client_id")}));
    OAuthRequest plain = request();
    plain.token_url = "http://example.com/token";
    (void)start(plain);
    h.settle();
    EXPECT_FALSE(result->has_value());
    EXPECT_TRUE(port_is_free());
}

}  // namespace
}  // namespace tolvex::plugins::oauth
