// The checks every request passes before anything is sent: only http and https, well-formed methods
// and header lines, sane options; and a refused request is answered later, never inside send().

#include "engine_test.h"
#include "framework/net/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace framework::net;

// Runs a table of requests through check_http_request, then sends one bad request through a client
// to see when its refusal arrives. The small builders change one part of a plain https request,
// which the PATCH row shows to be acceptable, so a failing row points at one rule. An empty error
// marks a request that must pass; otherwise the kind has to match as well.
struct RequestCase {
    std::string_view name;
    HttpRequest request;
    std::optional<HttpErrorKind> error;
};

HttpRequest request_to(std::string address) {
    HttpRequest request;
    request.address = std::move(address);
    return request;
}

HttpRequest with_header(std::string name, std::string value) {
    HttpRequest request = request_to("https://example.org/");
    request.headers.push_back({std::move(name), std::move(value)});
    return request;
}

HttpRequest with_method(std::string method) {
    HttpRequest request = request_to("https://example.org/");
    request.method = std::move(method);
    return request;
}

HttpRequest with_timeout(int total_ms) {
    HttpRequest request = request_to("https://example.org/");
    request.options.total_timeout_ms = total_ms;
    return request;
}

const RequestCase REQUEST_CASES[] = {
    {"https_get", request_to("https://example.org/api?q=1"), std::nullopt},
    {"http_in_capitals", request_to("HTTP://EXAMPLE.ORG/"), std::nullopt},
    {"file_address", request_to("file:///etc/passwd"), HttpErrorKind::Refused},
    {"ftp_address", request_to("ftp://example.org/x"), HttpErrorKind::Refused},
    {"data_address", request_to("data:text/plain,hi"), HttpErrorKind::Refused},
    {"no_host", request_to("https:///path"), HttpErrorKind::InvalidRequest},
    {"not_an_address", request_to("example.org"), HttpErrorKind::InvalidRequest},
    {"header_value_with_line_break", with_header("X-A", "1\r\nX-Injected: 2"), HttpErrorKind::InvalidRequest},
    {"header_name_with_space", with_header("X A", "1"), HttpErrorKind::InvalidRequest},
    {"method_with_space", with_method("GET /x"), HttpErrorKind::InvalidRequest},
    {"empty_method", with_method(""), HttpErrorKind::InvalidRequest},
    {"custom_method", with_method("PATCH"), std::nullopt},
    {"zero_time_out", with_timeout(0), HttpErrorKind::InvalidRequest},
};

class HttpRequestCheck : public ::testing::TestWithParam<RequestCase> {};

TEST_P(HttpRequestCheck, accepts_only_well_formed_web_requests) {
    const auto checked = check_http_request(GetParam().request);
    if (!GetParam().error) {
        // The streamed message is evaluated only when the check fails, so error() is not read from
        // a result that holds none.
        EXPECT_TRUE(checked) << checked.error().message;
        return;
    }
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().kind, *GetParam().error);
}

// The row names become test names, so they must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(HttpClient, HttpRequestCheck, ::testing::ValuesIn(REQUEST_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class HttpClientTest : public tolvex::testing::EngineThreadTest {};

TEST_F(HttpClientTest, a_scheme_other_than_http_is_refused_later_and_never_sent) {
    HttpClient client;
    std::optional<HttpAnswer> received;
    client.send(request_to("ftp://127.0.0.1/file"), [&](HttpAnswer answer) { received = std::move(answer); });
    // The callback must not have run by the time send() returns; the answer comes only while
    // spin_until waits.
    EXPECT_FALSE(received.has_value());
    ASSERT_TRUE(tolvex::testing::spin_until([&] { return received.has_value(); }));
    ASSERT_FALSE(received->has_value());
    EXPECT_EQ(received->error().kind, HttpErrorKind::Refused);
    EXPECT_EQ(received->error().message, "unsupported address scheme: only http and https are fetched");
}

TEST(HttpResponse, header_lookup_ignores_case_and_takes_the_first) {
    HttpResponse response;
    // The same header in two spellings: the first entry wins, and a header that is absent gives
    // nullopt, not an empty string.
    response.headers = {{"Set-Cookie", "a=1"}, {"set-cookie", "b=2"}};
    EXPECT_EQ(response.header("SET-COOKIE"), "a=1");
    EXPECT_EQ(response.header("Location"), std::nullopt);
}

}  // namespace
