/*
 * Fetches a file into memory and hands it on when its status, length and hash all agree with what
 * the caller gave. The size serves three times: it sets the time allowed, caps the response and is
 * compared with the body received.
 */
#include "framework/updater/checked_download.h"

#include "framework/net/http_fetch.h"
#include "framework/updater/feed_signature.h"

#include <algorithm>
#include <limits>

namespace framework::updater {

DownloadTimeouts download_timeouts(std::uint64_t size) {
    constexpr std::uint64_t MAX_MS = std::numeric_limits<int>::max();
    // Dividing first keeps the product within 64 bits for any size. 10,000,000 bytes give 2441 s,
    // or 2,441,000 ms; 100,000 bytes give 24,000 ms, which the clamp raises to 60,000. The upper
    // bound makes the cast to int fit.
    const std::uint64_t at_a_crawl_ms = size / DOWNLOAD_MIN_BYTES_PER_S * 1000;
    const auto total = std::clamp<std::uint64_t>(at_a_crawl_ms, DOWNLOAD_MIN_TOTAL_MS, MAX_MS);
    return DownloadTimeouts{static_cast<int>(total), DOWNLOAD_STALL_MS};
}

tasks::Task<std::expected<std::string, UpdateError>> download_checked(std::string address,
                                                                      std::optional<std::uint64_t> size,
                                                                      std::optional<std::string> sha256,
                                                                      net::HttpClient* client) {
    if (!size || !sha256)
        co_return update_failure(UpdateErrorKind::Mismatch,
                                 address + ": the manifest gives no size or no SHA-256, so it is not installed");
    net::HttpRequest request;
    request.address = address;
    request.options.keep_cookies = false;
    // The cap is the exact size expected, so a longer body ends as TooLarge instead of filling
    // memory.
    request.options.max_response_bytes = static_cast<std::size_t>(*size);
    request.options.plain_http_redirects = net::PlainHttpRedirects::WithinOrigin;
    const DownloadTimeouts timeouts = download_timeouts(*size);
    request.options.total_timeout_ms = timeouts.total_ms;
    request.options.stall_timeout_ms = timeouts.stall_ms;
    auto pending = client ? net::fetch(request, *client) : net::fetch(request);
    const net::HttpAnswer answer = co_await pending;
    if (!answer) {
        // Too many bytes mean another file than the one named, so this is a Mismatch and not a
        // network failure.
        if (answer.error().kind == net::HttpErrorKind::TooLarge)
            co_return update_failure(UpdateErrorKind::Mismatch,
                                     "more than the " + std::to_string(*size) + " bytes the manifest says");
        co_return update_failure(http_failure_kind(answer.error().kind), address + ": " + answer.error().message);
    }
    // Other success codes, such as 206 for a partial body, are refused as well.
    if (answer->status != 200)
        co_return update_failure(http_status_kind(answer->status),
                                 address + ": HTTP status " + std::to_string(answer->status));
    // The cap above stops long bodies; this catches short ones before the hash is computed.
    if (answer->body.size() != *size)
        co_return update_failure(UpdateErrorKind::Mismatch, std::to_string(answer->body.size()) +
                                                                " bytes, the manifest says " + std::to_string(*size));
    const std::string hash = sha256_hex(answer->body);
    if (!same_hash(hash, *sha256))
        co_return update_failure(UpdateErrorKind::Mismatch, "SHA-256 " + hash + ", the manifest says " + *sha256);
    co_return answer->body;
}

}  // namespace framework::updater
