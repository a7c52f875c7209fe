#pragma once
// Resolving a pasted link into one playable track: the service's public oEmbed endpoint is asked about
// the item's canonical address; its title, author and thumbnail become the track, whose locator is what
// that service's plug-in plays (YouTube: the video id, Spotify: "spotify:<kind>:<id>", SoundCloud: the
// track number read from the embed markup). Not found, a refused status or no answer end in a message.
// A thumbnail becomes artwork only as an http or https address with a host.
// Engine thread only, inside a local task.

#include "framework/json/json.h"
#include "framework/net/http_request.h"
#include "framework/tasks/task.h"
#include "persist/track.h"
#include "plugins/links/pasted_link.h"
#include "plugins/source/source_error.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::plugins::links {

inline constexpr std::string_view SOUNDCLOUD_API_HOST = "api.soundcloud.com";
// Points every oEmbed request at another base address (scheme, host and port, no path), for tests on
// loopback: for example "http://127.0.0.1:8123".
inline constexpr std::string_view OEMBED_BASE_VARIABLE = "TOLVEX_OEMBED_BASE";

// Where the requests go and the client options they run under (the client's own time-outs by default).
struct OembedEndpoints {
    std::string spotify_base;     // "https://open.spotify.com"
    std::string youtube_base;     // "https://www.youtube.com"
    std::string soundcloud_base;  // "https://soundcloud.com"
    framework::net::HttpOptions options;
};

// The services' own endpoints, or all three at OEMBED_BASE_VARIABLE's address when it is set.
[[nodiscard]] OembedEndpoints oembed_endpoints();

// The request address of `link` at `endpoints`, the canonical address encoded as the "url" value.
[[nodiscard]] std::string oembed_address(const PastedLink& link, const OembedEndpoints& endpoints);

// The track, or why not: NotFound ("links.not_found") for an item the service does not know or show,
// else the request's failure with its kind.
using LinkOutcome = std::expected<Track, SourceError>;

[[nodiscard]] framework::tasks::Task<LinkOutcome> resolve_pasted_link(PastedLink link);
[[nodiscard]] framework::tasks::Task<LinkOutcome> resolve_pasted_link(PastedLink link, OembedEndpoints endpoints);

// The reply's string at "/<key>", trimmed; empty when missing or not a string.
[[nodiscard]] std::string oembed_text(const framework::json::Value& reply, std::string_view key);

// The outcome of a reply, at `now_ms` (what resolve_pasted_link does once the answer is in).
[[nodiscard]] LinkOutcome track_from_oembed(const PastedLink& link, const framework::json::Value& reply,
                                            std::uint64_t now_ms);

// The digits after the SoundCloud API host and "/tracks/" in embed markup (decoded first when the
// decoding is UTF-8), or nothing.
[[nodiscard]] std::optional<std::string> soundcloud_track_number(std::string_view html);

// `address` when it is "http://" or "https://" followed by a host, else nothing.
[[nodiscard]] std::optional<std::string> web_artwork_address(std::string_view address);

}  // namespace tolvex::plugins::links
