// The HTTP client against a loopback server in the test: answers of any status, the total time-out,
// the size cap, redirects and what the request carried to the server.

#include "engine_test.h"
#include "framework/net/http_client.h"
#include "support/loopback_server.h"
#include "support/test_authority.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace framework::net;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScriptedAnswer;
using tolvex::testing::spin_until;

// Tests here script paths on a loopback server, send a request through the client and turn the
// event loop until the callback has stored what came back. The result has two layers: the outer
// optional says whether the callback ran at all, the inner one holds either a response or an
// error, so tests check the outer before reading the inner. A path has to be scripted before the
// request that asks for it. Tests about origins start a second server, which differs from the
// first by its port, and look at what each received. The table-driven fixtures further down derive
// from this one and run one test per row.
class HttpClientPeer : public tolvex::testing::EngineThreadTest {
protected:
    // The callback fills a local by reference while the loop turns in this same call, so a test
    // reads like blocking code. If the wait reaches its limit of 15000 first, the optional comes
    // back empty, which tells a client that never answered from one that reported an error.
    std::optional<HttpAnswer> fetch(HttpRequest request) {
        std::optional<HttpAnswer> received;
        client.send(std::move(request), [&](HttpAnswer answer) { received = std::move(answer); });
        spin_until([&] { return received.has_value(); }, 15000);
        return received;
    }

    // Sets only the address and leaves the rest at its defaults; tests change method, headers or
    // options on the returned copy before sending it.
    HttpRequest get(const std::string& path) {
        HttpRequest request;
        request.address = server.address(path);
        return request;
    }

    // Members are destroyed in reverse order, so declaring the server first keeps it alive until
    // the client is gone.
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
    // Looked up in lower case although scripted as "Content-Type": header names match whatever
    // their case.
    EXPECT_EQ((*answer)->header("content-type"), "application/json");
}

TEST_F(HttpClientPeer, a_request_that_is_never_answered_ends_with_the_time_out_error) {
    server.script("/hang", ScriptedAnswer{.never_answers = true});
    HttpRequest request = get("/hang");
    // Far below the limit in fetch, so it is the client's own time-out that ends the wait and gets
    // reported.
    request.options.total_timeout_ms = 300;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, HttpErrorKind::TimedOut);
    EXPECT_EQ(answer->error().message, "time-out: no complete answer from 127.0.0.1 within 300 ms");
    // A timed-out request must also leave the client's list of pending ones, not just report its
    // error.
    EXPECT_EQ(client.pending_count(), 0u);
}

// A long transfer is held to its progress: one that keeps moving runs past its stall time-out many
// times over, one that stops is ended by it.
TEST_F(HttpClientPeer, a_slow_answer_that_keeps_moving_completes_and_a_stalled_one_times_out) {
    const std::string body(40 * 1024, 'b');
    // 40 pieces 40 ms apart: about 1.6 s, four times the stall time-out.
    server.script("/slow", ScriptedAnswer{.status = 200, .body = body, .piece_bytes = 1024, .piece_interval_ms = 40});
    // A quarter of the body arrives before the silence begins, 10 of 40 KiB, so the test shows
    // that earlier progress does not excuse a later stall.
    server.script("/stalls", ScriptedAnswer{.status = 200, .body = body, .stall_after = 10 * 1024});
    HttpRequest slow = get("/slow");
    // Ten times the 40 ms gap between pieces but well short of the whole transfer: a client that
    // measured total time instead of silence would fail here.
    slow.options.stall_timeout_ms = 400;
    const auto answer = fetch(slow);
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value()) << answer->error().message;
    EXPECT_EQ((*answer)->body, body);

    HttpRequest stalled = get("/stalls");
    stalled.options.stall_timeout_ms = 400;
    const auto cut = fetch(stalled);
    ASSERT_TRUE(cut.has_value());
    ASSERT_FALSE(cut->has_value());
    EXPECT_EQ(cut->error().kind, HttpErrorKind::TimedOut);
    // The kind is the same as for the total time-out; only the text tells which of the two limits
    // ended the request.
    EXPECT_EQ(cut->error().message, "time-out: nothing came from 127.0.0.1 for 400 ms");
}

// One row of the cap test: the body to serve, how it is framed and whether the client must refuse
// it. The name becomes part of the test's name.
struct SizeCase {
    std::string_view name;
    std::size_t body_bytes;
    bool is_chunked;
    bool is_refused;
};

// The cap is inclusive: 65536 bytes pass and 65537 are refused. A chunked body declares no total
// length, so for those rows the client can only find the excess by counting what arrives.
const SizeCase SIZE_CASES[] = {
    {"declared_length_at_the_cap", 64 * 1024, false, false},
    {"declared_length_one_past_the_cap", 64 * 1024 + 1, false, true},
    {"chunked_body_at_the_cap", 64 * 1024, true, false},
    {"chunked_body_past_the_cap", 200 * 1024, true, true},
};

// TEST_P needs the parameter interface next to the fixture. GoogleTest builds a new fixture object
// for each row, so no script or received request carries over from one row to the next.
class HttpBodyCap : public HttpClientPeer, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HttpBodyCap, refuses_a_body_past_the_cap) {
    const auto& row = GetParam();
    server.script("/body", ScriptedAnswer{200, {}, std::string(row.body_bytes, 'x'), row.is_chunked});
    HttpRequest request = get("/body");
    request.options.max_response_bytes = 64 * 1024;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    if (!row.is_refused) {
        ASSERT_TRUE(answer->has_value()) << answer->error().message;
        // Comparing the size shows that a body exactly at the cap arrives whole and is not cut to
        // fit.
        EXPECT_EQ((*answer)->body.size(), row.body_bytes);
        return;
    }
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, HttpErrorKind::TooLarge);
    EXPECT_EQ(answer->error().message, "response too large: more than 65536 bytes");
}

// The last argument turns a row's name into the test's suffix, as in
// refuses_a_body_past_the_cap/chunked_body_at_the_cap. GoogleTest wants these unique and free of
// spaces and punctuation, which is why rows are named with underscores.
INSTANTIATE_TEST_SUITE_P(HttpClient, HttpBodyCap, ::testing::ValuesIn(SIZE_CASES),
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
    // The client adds headers of its own, such as Accept-Encoding, so only those set above are
    // picked out. They are kept in order of arrival, so the comparison below also fails on a
    // swapped or repeated header.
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
    // The 302 must not come back as a plain answer either: a refused redirect is an error, not a
    // response with an unusual status.
    ASSERT_FALSE(answer->has_value()) << (*answer)->status;
    EXPECT_EQ(answer->error().kind, HttpErrorKind::Refused);
    EXPECT_EQ(answer->error().message, "redirect refused: only http and https addresses are followed");
}

TEST_F(HttpClientPeer, a_redirect_from_https_down_to_http_is_refused) {
    ASSERT_TRUE(tolvex::testing::test_authority().is_made) << "the openssl command could not make the certificates";
    const tolvex::testing::TrustedTestAuthority trusted;
    LoopbackServer https(tolvex::testing::test_authority().for_ip);
    // Scripted so that a client which wrongly followed the redirect would get a normal 200, and
    // the checks below would catch it.
    server.script("/plain", ScriptedAnswer{200, {}, "over plain http"});
    https.script("/secure", ScriptedAnswer{200, {}, "over https"});
    https.script("/down", ScriptedAnswer{302, {{"Location", server.address("/plain")}}, ""});
    HttpRequest secure;
    secure.address = https.address("/secure");
    // Reaching the HTTPS server directly first proves that its certificate is accepted, so the
    // later refusal can only be about the redirect.
    const auto reached = fetch(secure);
    ASSERT_TRUE(reached.has_value() && reached->has_value()) << reached->error().message;
    EXPECT_EQ((*reached)->body, "over https");

    HttpRequest down;
    down.address = https.address("/down");
    const auto answer = fetch(down);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value()) << (*answer)->status;
    EXPECT_EQ(answer->error().kind, HttpErrorKind::Refused);
    EXPECT_EQ(answer->error().message, "redirect refused: from https down to http");
    // The refusal has to come before the plain server is contacted; an error reported after the
    // request had gone out would be too late.
    EXPECT_TRUE(server.received().empty());
}

TEST_F(HttpClientPeer, plain_http_kept_to_one_origin_is_not_passed_on_by_a_redirect) {
    // Same host but another port, which is enough to make it a different origin.
    LoopbackServer elsewhere;
    elsewhere.script("/file", ScriptedAnswer{200, {}, "from elsewhere"});
    server.script("/here", ScriptedAnswer{200, {}, "from here"});
    // A relative Location is resolved against the address that was asked for, so it stays on the
    // same scheme, host and port.
    server.script("/within", ScriptedAnswer{302, {{"Location", "/here"}}, ""});
    server.script("/away", ScriptedAnswer{302, {{"Location", elsewhere.address("/file")}}, ""});
    HttpRequest within = get("/within");
    within.options.plain_http_redirects = PlainHttpRedirects::WithinOrigin;
    const auto followed = fetch(within);
    ASSERT_TRUE(followed.has_value() && followed->has_value()) << followed->error().message;
    EXPECT_EQ((*followed)->body, "from here");

    HttpRequest away = get("/away");
    away.options.plain_http_redirects = PlainHttpRedirects::WithinOrigin;
    const auto answer = fetch(away);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value()) << (*answer)->status;
    EXPECT_EQ(answer->error().kind, HttpErrorKind::Refused);
    EXPECT_EQ(answer->error().message,
              "redirect refused: " + elsewhere.address("/file") + " is plain HTTP on another server");
    EXPECT_TRUE(elsewhere.received().empty());
}

TEST_F(HttpClientPeer, a_redirect_loop_ends_after_the_limit) {
    server.script("/loop", ScriptedAnswer{302, {{"Location", server.address("/loop")}}, ""});
    HttpRequest request = get("/loop");
    // The path redirects to itself and would never end on its own, so only this limit stops it;
    // the number reappears in the error's text.
    request.options.max_redirects = 2;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().message, "too many redirects (more than 2)");
}

TEST_F(HttpClientPeer, redirects_are_answered_as_they_are_when_not_followed) {
    // The target is left without a script because it must not be asked for; the count of one
    // received request below confirms it.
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
    // Waits until the request has reached the server, so the cancel hits one that is really under
    // way and not one still waiting to be sent.
    ASSERT_TRUE(spin_until([&] { return !server.received().empty(); }));
    client.cancel(id);
    // Turns the loop once more after the cancel, so that a callback already queued would run and
    // be noticed.
    tolvex::testing::drain_events();
    EXPECT_FALSE(called);
    EXPECT_EQ(client.pending_count(), 0u);
}

// -- Redirects to another origin: credentials and bodies stay with the origin they were meant for.

std::vector<std::string> names_and_values(const tolvex::testing::ReceivedRequest& request) {
    std::vector<std::string> found;
    for (const auto& [name, value] : request.headers)
        if (name == "Authorization" || name == "Cookie" || name == "Proxy-Authorization" || name.starts_with("X-") ||
            name == "Content-Type")
            found.push_back(name + "=" + value);
    return found;
}

// Replaces the request's headers with five. Three are credentials by their well-known names,
// X-Api-Key counts as one only through its SameOrigin scope, and X-Plain is the control that may
// travel anywhere.
HttpRequest with_credentials(HttpRequest request) {
    request.headers = {{"Authorization", "Bearer secret"},
                       {"Cookie", "session=secret"},
                       {"Proxy-Authorization", "Basic secret"},
                       {"X-Api-Key", "secret", HeaderScope::SameOrigin},
                       {"X-Plain", "kept"}};
    return request;
}

TEST_F(HttpClientPeer, a_redirect_to_another_origin_carries_no_credentials) {
    LoopbackServer other;
    server.script("/old", ScriptedAnswer{302, {{"Location", other.address("/new")}}, ""});
    other.script("/new", ScriptedAnswer{200, {}, "moved here"});
    const auto answer = fetch(with_credentials(get("/old")));
    ASSERT_TRUE(answer.has_value() && answer->has_value()) << answer->error().message;
    EXPECT_EQ((*answer)->body, "moved here");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(names_and_values(server.received()[0]).size(), 5u) << "the first origin gets them all";
    ASSERT_EQ(other.received().size(), 1u);
    // Five headers shrink to one. The three standard credential headers are dropped without being
    // marked, the key because of its scope, and the unmarked header is still passed on.
    EXPECT_EQ(names_and_values(other.received()[0]), std::vector<std::string>{"X-Plain=kept"});
}

TEST_F(HttpClientPeer, a_redirect_within_the_origin_keeps_the_credentials) {
    server.script("/old", ScriptedAnswer{302, {{"Location", "/new"}}, ""});
    server.script("/new", ScriptedAnswer{200, {}, "moved here"});
    const auto answer = fetch(with_credentials(get("/old")));
    ASSERT_TRUE(answer.has_value() && answer->has_value()) << answer->error().message;
    ASSERT_EQ(server.received().size(), 2u);
    // Compares names, values and order with the first request, so a credential that was altered or
    // moved on the way would fail too.
    EXPECT_EQ(names_and_values(server.received()[1]), names_and_values(server.received()[0]));
    EXPECT_EQ(names_and_values(server.received()[1]).size(), 5u);
}

// One row: the redirect's status, where it points and what must come of it. An empty error means
// the redirect is followed, and then method and body describe the request the target must receive.
struct BodyRedirectCase {
    std::string_view name;
    int status;
    bool is_same_origin;
    std::optional<HttpErrorKind> error;
    std::string method;  // of the second request, when one was sent
    std::string body;
};

// 307 and 308 keep the method and the body, so following them elsewhere would hand the body over,
// and they are refused. 303, and 302 after a POST, turn into a GET without a body, so nothing is
// left to protect and they may go on.
const BodyRedirectCase BODY_REDIRECT_CASES[] = {
    {"temporary_307_within_the_origin_sends_the_body_again", 307, true, std::nullopt, "POST", "{\"a\":1}"},
    {"permanent_308_within_the_origin_sends_the_body_again", 308, true, std::nullopt, "POST", "{\"a\":1}"},
    {"temporary_307_to_another_origin_is_refused", 307, false, HttpErrorKind::Refused, "", ""},
    {"permanent_308_to_another_origin_is_refused", 308, false, HttpErrorKind::Refused, "", ""},
    {"see_other_303_to_another_origin_becomes_a_get_without_body", 303, false, std::nullopt, "GET", ""},
    {"found_302_to_another_origin_becomes_a_get_without_body", 302, false, std::nullopt, "GET", ""},
};

class HttpBodyRedirects : public HttpClientPeer, public ::testing::WithParamInterface<BodyRedirectCase> {};

TEST_P(HttpBodyRedirects, never_send_a_body_to_another_origin) {
    const auto& row = GetParam();
    LoopbackServer other;
    // A reference, not a copy: within one origin both scripts go to the fixture's server,
    // otherwise the second goes to the other one.
    LoopbackServer& target = row.is_same_origin ? server : other;
    server.script("/post", ScriptedAnswer{row.status, {{"Location", target.address("/next")}}, ""});
    target.script("/next", ScriptedAnswer{200, {}, "done"});
    HttpRequest request = get("/post");
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = "{\"a\":1}";
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    const auto& received = target.received();
    if (row.error) {
        ASSERT_FALSE(answer->has_value());
        EXPECT_EQ(answer->error().kind, *row.error);
        EXPECT_EQ(answer->error().message,
                  "redirect refused: a " + std::to_string(row.status) + " would send the request's body to 127.0.0.1");
        EXPECT_TRUE(other.received().empty());
        return;
    }
    ASSERT_TRUE(answer->has_value()) << answer->error().message;
    ASSERT_FALSE(received.empty());
    // Within one origin the same server holds the first POST as well as the redirected request, so
    // the last entry is the one to check.
    EXPECT_EQ(received.back().method, row.method);
    EXPECT_EQ(received.back().body, row.body);
    // Content-Type is the only header set here that names_and_values lets through, so a non-empty
    // list means it was sent.
    const bool has_content_type = !names_and_values(received.back()).empty();
    EXPECT_EQ(has_content_type, !row.body.empty()) << "the body's type goes with the body";
}

INSTANTIATE_TEST_SUITE_P(HttpClient, HttpBodyRedirects, ::testing::ValuesIn(BODY_REDIRECT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientPeer, a_caller_can_refuse_redirects_to_another_origin) {
    LoopbackServer other;
    server.script("/old", ScriptedAnswer{302, {{"Location", other.address("/new")}}, ""});
    server.script("/near", ScriptedAnswer{302, {{"Location", "/new"}}, ""});
    server.script("/new", ScriptedAnswer{200, {}, "here"});
    HttpRequest request = get("/old");
    request.options.cross_origin_redirects = CrossOriginRedirects::Refuse;
    const auto refused = fetch(request);
    ASSERT_TRUE(refused.has_value());
    ASSERT_FALSE(refused->has_value());
    EXPECT_EQ(refused->error().kind, HttpErrorKind::Refused);
    EXPECT_EQ(refused->error().message, "redirect refused: 127.0.0.1 is another origin");
    EXPECT_TRUE(other.received().empty());

    // The same request with only its address changed still carries the Refuse option, which shows
    // that a redirect within the origin is followed under it.
    request.address = server.address("/near");
    const auto followed = fetch(request);
    ASSERT_TRUE(followed.has_value() && followed->has_value());
    EXPECT_EQ((*followed)->body, "here");
}

// -- Transfers that went wrong are errors whatever status arrived.

// `size` zero bytes, gzip-compressed a block at a time.
std::string gzip_of_zeros(std::size_t size) {
    z_stream stream{};
    // In zlib, adding 16 to the window bits asks for a gzip header and trailer instead of zlib's
    // own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    const std::string block(64 * 1024, '\0');
    std::string out;
    std::vector<Bytef> buffer(64 * 1024);
    for (std::size_t sent = 0; sent <= size; sent += block.size()) {
        const std::size_t now = std::min(block.size(), size - std::min(size, sent));
        // Z_FINISH may only go with the last input: it writes the end of the stream, and more data
        // cannot follow it.
        const int flush = sent + block.size() > size ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        stream.avail_in = uInt(now);
        // A full output buffer means deflate may have more to give, so it is called again with the
        // buffer emptied until it leaves some room.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&stream);
    return out;
}

// `text` compressed whole: gzip for window bits 15 + 16, zlib's form for 15, a bare deflate stream for -15.
std::string compressed(std::string_view text, int window_bits) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

// Text that does not compress to nothing: numbered lines.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i * 7919 % 100003) + " of the answer\n";
    return text;
}

// Globals in one file are built from top to bottom, so this text must stand before the compressed
// copy, and both before the tables that use them.
const std::string PLAIN_TEXT = numbered_lines(20'000);
const std::string GZIP_TEXT = compressed(PLAIN_TEXT, 15 + 16);

struct EncodedCase {
    std::string_view name;
    std::string encoding;
    std::string body;
    bool is_chunked;
};

// Two gzip members in a row are still one valid gzip body; a decoder that stops after the first
// would return only 1000 bytes. Servers send "deflate" both with and without zlib's wrapper, so
// both forms must decode, and the capital in "Deflate" checks that the encoding's name matches in
// any case.
const EncodedCase ENCODED_CASES[] = {
    {"gzip_with_its_length", "gzip", GZIP_TEXT, false},
    {"gzip_in_chunks", "gzip", GZIP_TEXT, true},
    {"two_gzip_members", "gzip",
     compressed(std::string_view(PLAIN_TEXT).substr(0, 1000), 15 + 16) +
         compressed(std::string_view(PLAIN_TEXT).substr(1000), 15 + 16),
     false},
    {"deflate_in_zlib_form", "deflate", compressed(PLAIN_TEXT, 15), false},
    {"bare_deflate", "Deflate", compressed(PLAIN_TEXT, -15), true},
    {"identity", "identity", PLAIN_TEXT, false},
};

// GoogleTest finds this through the row's type when it prints a parameter; it keeps the large
// compressed bodies out of the test output.
void PrintTo(const EncodedCase& row, std::ostream* out) {
    *out << row.name;
}

class HttpEncodedAnswers : public HttpClientPeer, public ::testing::WithParamInterface<EncodedCase> {};

TEST_P(HttpEncodedAnswers, arrive_decoded) {
    const auto& row = GetParam();
    server.script("/encoded", ScriptedAnswer{200, {{"Content-Encoding", row.encoding}}, row.body, row.is_chunked});
    const auto answer = fetch(get("/encoded"));
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value()) << answer->error().message;
    EXPECT_EQ((*answer)->body, PLAIN_TEXT);
    ASSERT_EQ(server.received().size(), 1u);
    const auto& headers = server.received()[0].headers;
    // The client offers these encodings by itself; the request above sets no header.
    EXPECT_NE(std::ranges::find(headers, std::pair<std::string, std::string>{"Accept-Encoding", "gzip, deflate"}),
              headers.end());
}

INSTANTIATE_TEST_SUITE_P(HttpClient, HttpEncodedAnswers, ::testing::ValuesIn(ENCODED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A row holds a whole scripted answer, since the failures differ in framing, declared length and
// encoding as well as in the body.
struct BrokenCase {
    std::string_view name;
    ScriptedAnswer answer;
    HttpErrorKind kind;
    std::string message;  // empty: any text
};

// Where a sixth value is given, it is the length promised to the client, so 28 bytes under 100000
// is a cut connection. The chunked half and the stream missing its last 4 bytes are complete as
// HTTP; only the decompressor can notice that their end never came. Expected byte counts are of
// compressed data as received, not of decoded text.
const BrokenCase BROKEN_CASES[] = {
    {"closed_after_28_of_100000_bytes", ScriptedAnswer{200, {}, std::string(28, 'x'), false, false, 100'000},
     HttpErrorKind::Truncated, "the answer ended after 28 of 100000 bytes"},
    {"a_not_found_page_cut_short", ScriptedAnswer{404, {}, "gone", false, false, 4096}, HttpErrorKind::Truncated,
     "the answer ended after 4 of 4096 bytes"},
    {"a_gzip_bomb", ScriptedAnswer{200, {{"Content-Encoding", "gzip"}}, gzip_of_zeros(64u * 1024 * 1024)},
     HttpErrorKind::Transport, ""},
    {"a_body_that_is_not_gzip", ScriptedAnswer{200, {{"Content-Encoding", "gzip"}}, "not gzip at all"},
     HttpErrorKind::Transport, ""},
    {"a_gzip_answer_cut_at_half",
     ScriptedAnswer{200,
                    {{"Content-Encoding", "gzip"}},
                    GZIP_TEXT.substr(0, GZIP_TEXT.size() / 2),
                    false,
                    false,
                    GZIP_TEXT.size()},
     HttpErrorKind::Truncated,
     "the answer ended after " + std::to_string(GZIP_TEXT.size() / 2) + " of " + std::to_string(GZIP_TEXT.size()) +
         " bytes"},
    {"a_chunked_gzip_answer_cut_at_half",
     ScriptedAnswer{200, {{"Content-Encoding", "gzip"}}, GZIP_TEXT.substr(0, GZIP_TEXT.size() / 2), true},
     HttpErrorKind::Truncated,
     "the answer ended before the end of its compressed body, after " + std::to_string(GZIP_TEXT.size() / 2) +
         " bytes"},
    {"a_gzip_stream_without_its_last_bytes_under_a_matching_length",
     ScriptedAnswer{200, {{"Content-Encoding", "gzip"}}, GZIP_TEXT.substr(0, GZIP_TEXT.size() - 4)},
     HttpErrorKind::Truncated,
     "the answer ended before the end of its compressed body, after " + std::to_string(GZIP_TEXT.size() - 4) +
         " bytes"},
    {"a_deflate_answer_cut_at_half",
     ScriptedAnswer{200, {{"Content-Encoding", "deflate"}}, compressed(PLAIN_TEXT, 15).substr(0, 1000), true},
     HttpErrorKind::Truncated, ""},
    {"an_encoding_not_asked_for", ScriptedAnswer{200, {{"Content-Encoding", "br"}}, "\x1b\x03"},
     HttpErrorKind::Transport, "the answer's content encoding \"br\" is not one asked for"},
};

void PrintTo(const BrokenCase& row, std::ostream* out) {
    *out << row.name;
}

class HttpBrokenTransfers : public HttpClientPeer, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(HttpBrokenTransfers, fail_with_their_kind_and_are_never_answers) {
    const auto& row = GetParam();
    server.script("/broken", row.answer);
    HttpRequest request = get("/broken");
    // Above what the bomb expands to: Qt's own check must be what stops it, and its error must count.
    request.options.max_response_bytes = 512u * 1024 * 1024;
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    // The rows arrive with status 200 or 404, and neither may turn a broken transfer into an
    // answer.
    ASSERT_FALSE(answer->has_value()) << "answered " << (*answer)->status << " with " << (*answer)->body.size()
                                      << " bytes";
    EXPECT_EQ(answer->error().kind, row.kind) << answer->error().message;
    if (!row.message.empty()) {
        EXPECT_EQ(answer->error().message, row.message);
    }
}

INSTANTIATE_TEST_SUITE_P(HttpClient, HttpBrokenTransfers, ::testing::ValuesIn(BROKEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientPeer, nothing_listening_is_no_connection) {
    HttpRequest request;
    request.address = "http://127.0.0.1:1/";
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, HttpErrorKind::NoConnection);
    // The words may differ between systems, so only the presence of a text is checked; the kind is
    // what callers can rely on.
    EXPECT_FALSE(answer->error().message.empty());
}

TEST_F(HttpClientPeer, a_certificate_nobody_vouches_for_is_a_tls_failure) {
    ASSERT_TRUE(tolvex::testing::test_authority().is_made) << "the openssl command could not make the certificates";
    const tolvex::testing::TrustedTestAuthority trusted;
    // Uses the self-signed certificate in place of the for_ip one that the HTTPS redirect test
    // connects with, so the certificate is what makes this connection fail.
    LoopbackServer https(tolvex::testing::test_authority().self_signed);
    https.script("/secure", ScriptedAnswer{200, {}, "over https"});
    HttpRequest request;
    request.address = https.address("/secure");
    const auto answer = fetch(request);
    ASSERT_TRUE(answer.has_value());
    ASSERT_FALSE(answer->has_value()) << (*answer)->status;
    EXPECT_EQ(answer->error().kind, HttpErrorKind::Tls) << answer->error().message;
    // The connection must end during the handshake, before the path or a header is sent to a
    // server that has not proved who it is.
    EXPECT_TRUE(https.received().empty());
}

}  // namespace
