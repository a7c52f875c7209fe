#pragma once
// The updater's configuration ("kyv-updater.json"): where the release feed is ("url", or "github" as
// "owner/repo" for that repository's latest release) and the Ed25519 key its signature must verify with.
// Every form needs a key: a feed whose manifest nobody can check is no feed. "allowHttp" lets the feed
// itself be plain HTTP (tests on loopback); "channels", "source" and "packages" are read and otherwise
// unused. The program's own configuration is compiled in; TOLVEX_UPDATER_CONFIG names another file.
// Pure functions, except the loader (environment and one file read); any thread.

#include "framework/updater/update_error.h"

#include <expected>
#include <string>
#include <string_view>

namespace framework::updater {

inline constexpr const char* UPDATER_CONFIG_VARIABLE = "TOLVEX_UPDATER_CONFIG";
inline constexpr std::size_t MAX_CONFIG_BYTES = 64 * 1024;

struct UpdaterConfig {
    std::string feed_address;  // the manifest's address
    std::string public_key;    // Base64 of the 32 key bytes, checked
    bool allow_http = false;

    bool operator==(const UpdaterConfig&) const = default;
};

// Reads a configuration text. The errors, all Unconfigured: "set one of github and url", "publicKey: ..."
// (missing or not a key), an address that is not http(s), or the JSON reader's error.
[[nodiscard]] std::expected<UpdaterConfig, UpdateError> read_updater_config(std::string_view text);

// The compiled-in configuration text.
[[nodiscard]] std::string_view embedded_updater_config();

// The configuration in force: the file TOLVEX_UPDATER_CONFIG names, else the compiled-in one.
[[nodiscard]] std::expected<UpdaterConfig, UpdateError> load_updater_config();

}  // namespace framework::updater
