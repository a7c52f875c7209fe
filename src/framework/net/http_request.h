#pragma once
// HttpRequest and its answer: what callers hand to the HTTP client (method, address, ordered headers,
// an optional body, options) and what comes back: a response with any status (a 404 is an answer),
// or an error with a kind and a text. The options carry the limits every request runs under; callers
// normally leave them at their defaults.
// Plain values; any thread.

#include "framework/core/error.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::net {

// Where a request header may go when the client follows a redirect.
enum class HeaderScope {
    AnyOrigin,   // sent again to wherever a redirect leads
    SameOrigin,  // a credential (an API key): never sent on to another origin
};

struct HttpHeader {
    std::string name;
    std::string value;
    // Authorization, Proxy-Authorization and Cookie are same-origin whatever this says.
    HeaderScope scope = HeaderScope::AnyOrigin;

    bool operator==(const HttpHeader&) const = default;
};

enum class CrossOriginRedirects {
    // Followed without the request's credentials (same-origin headers) and never with its body: a
    // 307 or 308 that would send the body to another origin is refused.
    FollowWithoutCredentials,
    // Refused: the answer is an error of kind `refused`.
    Refuse,
};

// Where a redirect may lead over plain HTTP.
enum class PlainHttpRedirects {
    Anywhere,      // to any http address (never from https)
    WithinOrigin,  // only to the origin of the request's own address: a rule that lets one server be
                   // plain HTTP does not pass to whichever server it redirects to
};

// Which addresses a request may connect to.
enum class HostAddresses {
    Any,
    // Public ones only: the host name is looked up first and the request connects to the first public
    // address found (the name stays in Host and in the certificate check), so a second lookup cannot
    // lead elsewhere; a host with none is refused (kind `refused`), and so is each redirect's. Such a
    // request keeps no cookies, whatever keep_cookies says. For addresses named by outside data: a
    // picture's must not reach the machine or the local network.
    PublicOnly,
};

struct HttpOptions {
    // Redirects are followed only to http and https addresses, never from https down to http. A 301,
    // 302 or 303 turns the request into a GET without a body (a HEAD stays a HEAD); a 307 or 308 keeps
    // the method and the body.
    bool follow_redirects = true;
    CrossOriginRedirects cross_origin_redirects = CrossOriginRedirects::FollowWithoutCredentials;
    PlainHttpRedirects plain_http_redirects = PlainHttpRedirects::Anywhere;
    HostAddresses host_addresses = HostAddresses::Any;
    // Sends cookies set by earlier answers of the same run back to their hosts.
    bool keep_cookies = true;
    // Until the request is on the wire (name lookup, connection, TLS handshake).
    int connect_timeout_ms = 10'000;
    // From sending until the whole answer is in.
    int total_timeout_ms = 60'000;
    // When set, the answer must also keep moving: no byte of it for this long ends the transfer. A long
    // download then takes a total time-out that fits its size and this one to catch a stall.
    int stall_timeout_ms = 0;
    // Bodies larger than this (after decompression) end the transfer with an error.
    std::size_t max_response_bytes = 16 * 1024 * 1024;
    int max_redirects = 5;
};

struct HttpRequest {
    std::string method = "GET";
    std::string address;
    // Accept-Encoding is the client's own (gzip and deflate, decoded before the answer is handed over);
    // one given here is not sent.
    std::vector<HttpHeader> headers;
    std::optional<std::string> body;
    HttpOptions options;
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::vector<HttpHeader> headers;  // as they arrived
    std::string body;

    // The first header of that name, compared without case; nothing when absent.
    std::optional<std::string> header(std::string_view name) const;
};

enum class HttpErrorKind {
    InvalidRequest,  // the request record is malformed (bad method, header, address or option)
    Refused,         // an address or redirect to a scheme other than http or https, a redirect refused, or a
                     // host without the public address the options ask for
    TimedOut,        // the connect, stall or total time-out ran out
    TooLarge,        // the answer's body exceeded max_response_bytes
    NoConnection,    // the name was not found, or the server refused, dropped or closed the connection
    Tls,             // the TLS handshake failed or the server's certificate was not accepted
    Truncated,       // the answer ended before its declared length or before the end of its compressed body
    Transport,       // another protocol or content failure (a body that could not be decoded, too many
                     // redirects), whatever status came
    // The client itself never gives these two; the readers of an answer do, so that one kind tells their
    // callers every way a request to a web service can fail.
    Status,      // the server answered with a status the reader does not take
    Unreadable,  // the body is not what the reader asked for
};

using HttpError = core::Error<HttpErrorKind>;

// Whether a failure of this kind may pass by itself, so that the same request could do better later: a
// time-out, a connection that could not be made or was dropped, an answer cut short. The others (a
// refusal, a malformed request, a certificate not accepted, an answer too large or broken) come again.
[[nodiscard]] bool is_passing_failure(HttpErrorKind kind);
// Whether an answer with this status may be a different one later: 408, 429 and the server errors from
// 500 up; a 404 or a 410 stays.
[[nodiscard]] bool is_passing_status(int status);

using HttpAnswer = std::expected<HttpResponse, HttpError>;

// Caps on what a request may carry: headers are program data, but a value taken from outside must not
// be able to split a header line or grow without bound.
inline constexpr std::size_t MAX_ADDRESS_BYTES = 8192;
inline constexpr std::size_t MAX_REQUEST_HEADERS = 100;
inline constexpr std::size_t MAX_REQUEST_HEADER_BYTES = 64 * 1024;
inline constexpr std::size_t MAX_METHOD_BYTES = 32;

// Checks the request record; the error names the first fault.
[[nodiscard]] std::expected<void, HttpError> check_http_request(const HttpRequest& request);

}  // namespace framework::net
