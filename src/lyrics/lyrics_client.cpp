#include "lyrics/lyrics_client.h"

#include "framework/core/utf8_repair.h"
#include "framework/json/parse.h"
#include "framework/log/log.h"
#include "framework/net/http_fetch.h"
#include "framework/tasks/time_limit.h"
#include "lyrics/lyrics_cache.h"
#include "lyrics/lyrics_query.h"
#include "lyrics/lyrics_reply.h"

#include <cstdlib>
#include <utility>

namespace tolvex::lyrics {

namespace json = framework::json;
namespace net = framework::net;
namespace core = framework::core;

namespace {

// The search answer read: the picked entry's lyrics, or none.
LyricsState outcome_of_search(const LyricsReply& reply, std::optional<std::uint64_t> duration_ms) {
    if (!reply)
        return LyricsState::failed(reply.error());
    if (!reply->has_value())
        return LyricsState::ready(std::nullopt);
    const auto hit = pick_search_hit(**reply, duration_ms);
    if (!hit)
        return LyricsState::ready(std::nullopt);
    return LyricsState::ready(parse_lyrics_reply(*hit));
}

}  // namespace

std::string lyrics_api_base() {
    if (const char* base = std::getenv(std::string(LYRICS_API_BASE_VARIABLE).c_str()); base && *base)
        return base;
    return std::string(DEFAULT_LYRICS_API_BASE);
}

std::string lyrics_user_agent(std::string_view base) {
    std::string_view site = base;
    if (site.ends_with("/api"))
        site.remove_suffix(4);
    return "Tolvex/0.1 (a music player; " + std::string(site) + ")";
}

framework::tasks::Task<LyricsReply> lyrics_request(std::string address) {
    net::HttpRequest request;
    request.method = "GET";
    request.address = std::move(address);
    request.headers.push_back({"User-Agent", lyrics_user_agent(lyrics_api_base())});
    request.options.max_response_bytes = MAX_LYRICS_REPLY_BYTES;
    auto pending = net::fetch(std::move(request));
    net::HttpAnswer answer = co_await pending;
    if (!answer)
        co_return std::unexpected(std::move(answer.error()));
    if (answer->status == 404)
        co_return std::optional<json::Value>();
    if (answer->status != 200)
        co_return std::unexpected(
            net::HttpError{net::HttpErrorKind::Status, "LRCLIB (" + std::to_string(answer->status) + ")"});
    // Each malformed UTF-8 sequence becomes U+FFFD, so one bad byte does not make the reply unreadable.
    auto value = json::parse_lenient(core::repaired_utf8(answer->body));
    if (!value)
        co_return std::optional<json::Value>();
    co_return std::optional<json::Value>(std::move(*value));
}

framework::tasks::Task<LyricsState> look_up_lyrics(tolvex::Track track) {
    const std::string base = lyrics_api_base();
    const LyricsQuery query = lyrics_query_of(track);
    if (query.title.empty())
        co_return LyricsState::ready(std::nullopt);
    if (query.artist.empty()) {
        const LyricsReply reply = co_await lyrics_request(free_search_address(base, query.title));
        co_return outcome_of_search(reply, track.duration_ms);
    }
    const LyricsReply exact = co_await lyrics_request(exact_match_address(base, query, track));
    if (!exact)
        co_return LyricsState::failed(exact.error());
    if (exact->has_value()) {
        if (auto lyrics = parse_lyrics_reply(**exact))
            co_return LyricsState::ready(std::move(lyrics));
    }
    const LyricsReply search = co_await lyrics_request(search_address(base, query));
    co_return outcome_of_search(search, track.duration_ms);
}

framework::tasks::Task<LyricsState> look_up_lyrics_in_time(tolvex::Track track) {
    auto lookup = framework::tasks::within(LYRICS_LOOKUP_LIMIT, look_up_lyrics(std::move(track)));
    std::optional<LyricsState> outcome = co_await std::move(lookup);
    if (outcome)
        co_return std::move(*outcome);
    framework::log::warn(LYRICS_LOG_TARGET, "lyrics: no answer in time, shown as not found");
    co_return LyricsState::ready(std::nullopt);
}

framework::tasks::Task<> fetch_lyrics_task(tolvex::Track track, std::string key) {
    LyricsState outcome = co_await look_up_lyrics_in_time(std::move(track));
    store_lyrics_state(key, std::move(outcome));
}

}  // namespace tolvex::lyrics
