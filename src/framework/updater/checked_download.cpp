#include "framework/updater/checked_download.h"

#include "framework/net/http_fetch.h"
#include "framework/updater/feed_signature.h"

namespace framework::updater {

tasks::Task<std::expected<std::string, std::string>> download_checked(std::string address,
                                                                      std::optional<std::uint64_t> size,
                                                                      std::optional<std::string> sha256,
                                                                      net::HttpClient* client) {
    if (!size || !sha256)
        co_return std::unexpected(address + ": the manifest gives no size or no SHA-256, so it is not installed");
    net::HttpRequest request;
    request.address = address;
    request.options.keep_cookies = false;
    request.options.max_response_bytes = static_cast<std::size_t>(*size);
    auto pending = client ? net::fetch(request, *client) : net::fetch(request);
    const net::HttpAnswer answer = co_await pending;
    if (!answer) {
        if (answer.error().kind == net::HttpErrorKind::TooLarge)
            co_return std::unexpected("more than the " + std::to_string(*size) + " bytes the manifest says");
        co_return std::unexpected(address + ": " + answer.error().message);
    }
    if (answer->status != 200)
        co_return std::unexpected(address + ": HTTP status " + std::to_string(answer->status));
    if (answer->body.size() != *size)
        co_return std::unexpected(std::to_string(answer->body.size()) + " bytes, the manifest says " +
                                  std::to_string(*size));
    const std::string hash = sha256_hex(answer->body);
    if (!same_hash(hash, *sha256))
        co_return std::unexpected("SHA-256 " + hash + ", the manifest says " + *sha256);
    co_return answer->body;
}

}  // namespace framework::updater
