#pragma once
// The lyrics client: one lookup of a track at the lyrics service. It cleans the title and artist, asks
// for an exact match, falls back to the service's search and reads the one entry it picks; at most two
// requests. Every request carries only the User-Agent header; replies are capped at
// MAX_LYRICS_REPLY_BYTES and end under the HTTP client's time-outs, so a hung service ends as failed.
// The service's address is LYRICS_API_BASE from the environment (for tests on loopback), else lrclib's.
// Engine thread only, inside local tasks.

#include "framework/json/error.h"
#include "framework/tasks/task.h"
#include "lyrics/lyrics_records.h"
#include "persist/track.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::lyrics {

inline constexpr std::string_view LYRICS_API_BASE_VARIABLE = "LYRICS_API_BASE";
inline constexpr std::string_view DEFAULT_LYRICS_API_BASE = "https://lrclib.net/api";

// The environment's LYRICS_API_BASE when set and not empty, else the default.
[[nodiscard]] std::string lyrics_api_base();
// "Tolvex/0.1 (a music player; <the base without its /api path>)".
[[nodiscard]] std::string lyrics_user_agent(std::string_view base);

// One request's result: a JSON value, nothing (404, or a 200 that is not JSON), or a failure text.
using LyricsReply = std::expected<std::optional<framework::json::Value>, std::string>;

[[nodiscard]] framework::tasks::Task<LyricsReply> lyrics_request(std::string address);

// The outcome of looking a track up (ready with lyrics, ready with none, or failed).
[[nodiscard]] framework::tasks::Task<LyricsState> look_up_lyrics(tolvex::Track track);

// look_up_lyrics, then the outcome stored in the lyrics cache under `key`, whichever track plays by then.
[[nodiscard]] framework::tasks::Task<> fetch_lyrics_task(tolvex::Track track, std::string key);

}  // namespace tolvex::lyrics
