#pragma once
// The lyrics client: one lookup of a track at the lyrics service. It cleans the title and artist, asks
// for an exact match, falls back to the service's search and reads the one entry it picks; at most two
// requests. Every request carries only the User-Agent header; replies are capped at
// MAX_LYRICS_REPLY_BYTES. The whole lookup has LYRICS_LOOKUP_LIMIT: two slow requests in a row would
// otherwise keep the panel's spinner up for both HTTP time-outs, so past it the lookup ends as not found.
// The service's address is LYRICS_API_BASE from the environment (for tests on loopback), else lrclib's.
// Engine thread only, inside local tasks.

#include "framework/json/error.h"
#include "framework/net/http_request.h"
#include "framework/tasks/task.h"
#include "lyrics/lyrics_records.h"
#include "persist/track.h"

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::lyrics {

inline constexpr std::string_view LYRICS_API_BASE_VARIABLE = "LYRICS_API_BASE";
inline constexpr std::string_view DEFAULT_LYRICS_API_BASE = "https://lrclib.net/api";
inline constexpr std::string_view LYRICS_LOG_TARGET = "kyv_app_tolvex::lyrics";

// The environment's LYRICS_API_BASE when set and not empty, else the default.
[[nodiscard]] std::string lyrics_api_base();
// "Tolvex/0.1 (a music player; <the base without its /api path>)".
[[nodiscard]] std::string lyrics_user_agent(std::string_view base);

// One request's result: a JSON value, nothing (404, or a 200 that is not JSON), or the failure: the HTTP
// client's, or "LRCLIB (<status>)" of kind Status for any other status.
using LyricsReply = std::expected<std::optional<framework::json::Value>, framework::net::HttpError>;

[[nodiscard]] framework::tasks::Task<LyricsReply> lyrics_request(std::string address);

// The outcome of looking a track up (ready with lyrics, ready with none, or failed).
[[nodiscard]] framework::tasks::Task<LyricsState> look_up_lyrics(tolvex::Track track);

// A lookup is dropped after this long; a user waits that much for a panel, not minutes.
inline constexpr std::chrono::seconds LYRICS_LOOKUP_LIMIT{15};

// look_up_lyrics within LYRICS_LOOKUP_LIMIT; past it, its requests are dropped and it ends as ready
// with none.
[[nodiscard]] framework::tasks::Task<LyricsState> look_up_lyrics_in_time(tolvex::Track track);

// look_up_lyrics_in_time, then the outcome stored in the lyrics cache under `key`, whichever track plays by then.
[[nodiscard]] framework::tasks::Task<> fetch_lyrics_task(tolvex::Track track, std::string key);

}  // namespace tolvex::lyrics
