#pragma once
// Downloading a file the manifest names (an archive, a patch) held to the manifest's length and
// SHA-256: a shorter or longer download, or another hash, is refused with the manifest's numbers; a file
// the manifest gives no length or hash for is not downloaded at all, since nothing could check it.
// Engine thread only: a local task; the transfer runs on the HTTP client.

#include "framework/tasks/task.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace framework::net {
class HttpClient;
}  // namespace framework::net

namespace framework::updater {

[[nodiscard]] tasks::Task<std::expected<std::string, std::string>> download_checked(std::string address,
                                                                                    std::optional<std::uint64_t> size,
                                                                                    std::optional<std::string> sha256,
                                                                                    net::HttpClient* client = nullptr);

}  // namespace framework::updater
