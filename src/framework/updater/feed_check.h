#pragma once
// Reading the release feed: the manifest and its signature fetched beside it (each under a small byte
// cap and the HTTP client's time-outs), the signature checked before a byte is parsed, the version
// compared with the running one, and for a newer one this platform's asset and its release notes (the
// check's locale's notes file, checked by its SHA-256, else the inline notes). The notes are the prompt's,
// not the release's: a notes file the server cannot give now (no connection, a time-out, a server error)
// leaves the inline notes, with a warning; one that is not the file the manifest names fails the check.
// Engine thread only: a local task; the transfers run on the HTTP client.

#include "framework/tasks/task.h"
#include "framework/updater/feed_manifest.h"
#include "framework/updater/update_error.h"
#include "framework/updater/updater_config.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace framework::net {
class HttpClient;
}  // namespace framework::net

namespace framework::updater {

inline constexpr std::string_view NOTES_NOT_AT_HAND_LOG =
    "updater: showing the feed's own notes, the locale's notes file cannot be had now: ";

// The operating system and processor this build runs on, as the feed keys its platforms.
inline constexpr std::string_view PLATFORM_KEY = "linux-x86_64";

struct AvailableUpdate {
    std::string version;
    std::string notes;  // as the feed gives them; empty when none
    FeedAsset asset;
    std::string asset_address;  // resolved against the manifest's address
};

struct FeedCheck {
    std::optional<AvailableUpdate> update;  // none: the running version is the newest
};

// The address of a file the manifest names, resolved against the manifest's: https, or plain http on the
// manifest's own server only; otherwise "<address> is plain HTTP off the manifest's origin: ..." (Refused).
[[nodiscard]] std::expected<std::string, UpdateError> feed_file_address(std::string_view manifest_address,
                                                                        std::string_view named);

// The notes file for a locale: its exact key, else its language alone ("pt" for "pt-BR"), else none.
[[nodiscard]] std::optional<NotesFile> notes_file_for(const FeedManifest& manifest, std::string_view locale);

[[nodiscard]] tasks::Task<std::expected<FeedCheck, UpdateError>> check_feed(UpdaterConfig config,
                                                                            std::string running_version,
                                                                            std::string locale,
                                                                            net::HttpClient* client = nullptr);

}  // namespace framework::updater
