#pragma once
// Downloading a file the manifest names (an archive, a patch) held to the manifest's length and
// SHA-256: a shorter or longer download, or another hash, is refused with the manifest's numbers; a file
// the manifest gives no length or hash for is not downloaded at all, since nothing could check it. A
// download may take as long as it keeps moving, within what its length takes at a crawl; a redirect
// may lead to plain HTTP only on the first address's own server. A file that is not the one named is
// Mismatch; a failed request keeps the kind it warrants (update_error.h).
// Engine thread only: a local task; the transfer runs on the HTTP client.

#include "framework/tasks/task.h"
#include "framework/updater/update_error.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace framework::net {
class HttpClient;
}  // namespace framework::net

namespace framework::updater {

struct DownloadTimeouts {
    int total_ms = 0;
    int stall_ms = 0;
};

// A pause this long ends a download.
inline constexpr int DOWNLOAD_STALL_MS = 30'000;
// The slowest pace a whole download may keep, and the least time any download gets.
inline constexpr std::uint64_t DOWNLOAD_MIN_BYTES_PER_S = 4 * 1024;
inline constexpr int DOWNLOAD_MIN_TOTAL_MS = 60'000;

[[nodiscard]] DownloadTimeouts download_timeouts(std::uint64_t size);

[[nodiscard]] tasks::Task<std::expected<std::string, UpdateError>> download_checked(std::string address,
                                                                                    std::optional<std::uint64_t> size,
                                                                                    std::optional<std::string> sha256,
                                                                                    net::HttpClient* client = nullptr);

}  // namespace framework::updater
