#pragma once
// The directory client: every request to the Radio Browser directory. The first request of a run asks
// the entry host for its mirrors once ("/json/servers"), keeps their names that are plain host names,
// starts the list at a random mirror, and then every request tries the mirrors in order and the entry
// host last; a mirror that answers after another failed moves to the front; requests made while the
// discovery runs wait for it. An attempt ends with the parsed JSON reply or one error: the HTTP client's,
// "radio.server_error" with the status (kind Status), or "radio.not_a_list" for a reply that is not JSON
// (kind Unreadable); each failed attempt is logged as a warning with its error. The whole request's error
// keeps the last attempt's kind in the listener's words: "radio.unreachable" for a server that could not
// be reached or did not answer in time, "radio.not_a_list" for an answer too large, cut short or broken.
// Engine thread only, inside local tasks; the mirror list is one per engine thread and lives for the run.

#include "framework/json/error.h"
#include "framework/net/http_request.h"
#include "framework/tasks/task.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::radio {

// The variable that points the client at another entry host (tests use a loopback server).
inline constexpr std::string_view DIRECTORY_BASE_VARIABLE = "TOLVEX_RADIO_BROWSER_BASE";
inline constexpr std::string_view DEFAULT_DIRECTORY_BASE = "https://all.api.radio-browser.info";
inline constexpr std::string_view LOG_TARGET = "kyv_app_tolvex::radio";
inline constexpr std::string_view USER_AGENT = "Tolvex/0.1";
// The largest reply the client reads; a longer one fails that attempt.
inline constexpr std::size_t MAX_DIRECTORY_REPLY_BYTES = 8u * 1024 * 1024;

// Why the directory gave nothing: every way a request to a web service fails, as the HTTP client's kinds.
using RadioError = framework::net::HttpError;
using DirectoryReply = std::expected<framework::json::Value, RadioError>;

// The failure of a reply that is not the list asked for, in the translated "radio.not_a_list".
[[nodiscard]] RadioError not_a_station_list();

// The entry host's base address: the variable's value when set, else the public endpoint.
[[nodiscard]] std::string directory_base();

// One attempt: GET base + path.
[[nodiscard]] framework::tasks::Task<DirectoryReply> radio_get(std::string base, std::string path);

// The whole request: discovery on the run's first request, then the mirrors and the entry host in turn.
// `path` begins with "/json/" and carries its query already encoded.
[[nodiscard]] framework::tasks::Task<DirectoryReply> discover_radio_servers(std::string path);

// What tests replace: the base address of a mirror name ("https://" + name) and the random byte that
// picks the first mirror (the operating system's random source).
struct DirectoryTestHooks {
    std::function<std::string(std::string_view name)> mirror_address;
    std::function<std::uint8_t()> random_byte;
    // The total time-out of each attempt (the HTTP client's default otherwise).
    std::optional<int> total_timeout_ms;
};
void set_directory_test_hooks(DirectoryTestHooks hooks);
// Forgets the mirror list and the discovery (and the hooks), as at the start of a run.
void reset_directory_for_tests();
// The mirror list as it stands.
[[nodiscard]] std::vector<std::string> radio_servers();

}  // namespace tolvex::radio
