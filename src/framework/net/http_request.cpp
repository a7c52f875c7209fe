/*
 * Holds the rules a request must meet before it is sent, and the small questions asked of an
 * outcome: whether a failure or status may pass, and what a named header holds. check_http_request
 * runs from cheap size limits to the parsed address, then the headers, then the options, and stops
 * at the first fault. The helpers above it work on single bytes and ignore the locale. Nothing
 * here keeps state.
 */
#include "framework/net/http_request.h"

#include <QString>
#include <QUrl>

#include <algorithm>

namespace framework::net {

namespace {

// RFC 9110 token characters: the only ones a method or a header name may hold.
bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The empty test is needed because all_of is true for an empty range.
bool is_token(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char);
}

// A field value may hold tabs and visible characters, never a line break or NUL.
bool is_field_value(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters. They are let through, and so is an empty value.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
    });
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Comparing sizes first keeps std::equal from reading past the end of b.
bool equal_without_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

HttpError invalid(std::string message) {
    return HttpError{HttpErrorKind::InvalidRequest, std::move(message)};
}

}  // namespace

bool is_passing_failure(HttpErrorKind kind) {
    // There is no default case, so a compiler can warn when a new kind is not sorted here; the
    // last return covers values outside the enum.
    switch (kind) {
        case HttpErrorKind::TimedOut:
        case HttpErrorKind::NoConnection:
        case HttpErrorKind::Truncated:
            return true;
        case HttpErrorKind::InvalidRequest:
        case HttpErrorKind::Refused:
        case HttpErrorKind::TooLarge:
        case HttpErrorKind::Tls:
        case HttpErrorKind::Transport:
        case HttpErrorKind::Status:
        case HttpErrorKind::Unreadable:
            return false;
    }
    return false;
}

bool is_passing_status(int status) {
    // There is no upper bound: 599 and anything above it count as passing too.
    return status == 408 || status == 429 || status >= 500;
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& header : headers) {
        if (equal_without_case(header.name, name))
            return header.value;
    }
    return std::nullopt;
}

std::expected<void, HttpError> check_http_request(const HttpRequest& request) {
    // Size is tested first here and for the address, so overlong text is neither scanned nor
    // parsed.
    if (request.method.size() > MAX_METHOD_BYTES || !is_token(request.method))
        return std::unexpected(invalid("invalid method"));
    if (request.address.size() > MAX_ADDRESS_BYTES)
        return std::unexpected(invalid("invalid address: too long"));
    const QUrl url(QString::fromStdString(request.address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::unexpected(invalid("invalid address: " + request.address.substr(0, 200)));
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return std::unexpected(
            HttpError{HttpErrorKind::Refused, "unsupported address scheme: only http and https are fetched"});
    if (url.host().isEmpty())
        return std::unexpected(invalid("invalid address: no host"));
    if (request.headers.size() > MAX_REQUEST_HEADERS)
        return std::unexpected(invalid("too many request headers"));
    std::size_t header_bytes = 0;
    for (const auto& header : request.headers) {
        if (!is_token(header.name))
            return std::unexpected(invalid("invalid header name"));
        // The message gives the header's name, already checked as a token, and leaves out the
        // value, which may be a credential.
        if (!is_field_value(header.value))
            return std::unexpected(invalid("invalid header value for " + header.name));
        // Only names and values count, not the separators on the wire: "Accept" with "text/html"
        // adds 6 + 9 = 15. A sum of exactly the cap passes.
        header_bytes += header.name.size() + header.value.size();
    }
    if (header_bytes > MAX_REQUEST_HEADER_BYTES)
        return std::unexpected(invalid("request headers too large"));
    const HttpOptions& options = request.options;
    // Zero is valid for the stall time-out, meaning none is set, and for the redirect count, but
    // not for the other two time-outs or the body cap.
    if (options.connect_timeout_ms <= 0 || options.total_timeout_ms <= 0 || options.stall_timeout_ms < 0 ||
        options.max_response_bytes == 0 || options.max_redirects < 0)
        return std::unexpected(invalid("invalid request options"));
    return {};
}

}  // namespace framework::net
