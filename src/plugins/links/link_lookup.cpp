/*
 * Asks a service's oEmbed endpoint about a parsed link and builds a Track from the reply.
 * resolve_pasted_link forms the address, awaits fetch_json, and passes a failure to failure() or a
 * reply to track_from_oembed, which reads its fields through oembed_text. Each of the helpers
 * answers bad input with an empty value, and track_from_oembed decides which gaps are fatal: no id
 * or no title means not found, while a missing artist or thumbnail is accepted.
 */
#include "plugins/links/link_lookup.h"

#include "framework/core/percent_decode.h"
#include "framework/core/utf8_repair.h"
#include "framework/i18n/translate.h"
#include "framework/net/percent_encode.h"
#include "framework/tasks/clock.h"
#include "plugins/http/fetch_json.h"

#include <algorithm>
#include <cstdlib>

namespace tolvex::plugins::links {

namespace fw = framework;

namespace {

constexpr std::string_view NOT_FOUND_KEY = "links.not_found";
constexpr std::string_view SOUNDCLOUD_MARKER_PATH = "/tracks/";

std::unexpected<SourceError> not_found() {
    return std::unexpected(SourceError{SourceErrorKind::NotFound, fw::i18n::tr(NOT_FOUND_KEY)});
}

bool starts_with_folded(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Sorts a failed request into what the user is told. Failures without a status keep their own kind
// and message; the four statuses below read as not found; any other status keeps its kind but
// shows the number, as in "HTTP 500: " and the service's message.
std::unexpected<SourceError> failure(const FetchError& error) {
    if (error.kind != fw::net::HttpErrorKind::Status)
        return std::unexpected(source_error_of(error));
    switch (error.status) {
        case 400:
        case 401:
        case 403:
        case 404:
            return not_found();
        default: {
            SourceError read = source_error_of(error);
            read.message = "HTTP " + std::to_string(error.status) + ": " + error.message;
            return std::unexpected(std::move(read));
        }
    }
}

}  // namespace

OembedEndpoints oembed_endpoints() {
    // An empty variable counts as unset. The environment is read on each call, so a change applies
    // to the next lookup.
    if (const char* base = std::getenv(std::string(OEMBED_BASE_VARIABLE).c_str()); base && *base)
        return {base, base, base, {}};
    return {std::string("https://").append(SPOTIFY_HOST),
            std::string("https://www.").append(YOUTUBE_HOST),
            std::string("https://").append(SOUNDCLOUD_HOST),
            {}};
}

std::string oembed_address(const PastedLink& link, const OembedEndpoints& endpoints) {
    // The whole link is encoded because it can hold "?" and "=" itself, as in "/watch?v=..."; left
    // raw, an "&" would end the "url" value early.
    const std::string encoded = fw::net::percent_encode(link.url);
    if (link.source == "spotify")
        return endpoints.spotify_base + "/oembed?url=" + encoded;
    if (link.source == "youtube")
        return endpoints.youtube_base + "/oembed?format=json&url=" + encoded;
    // Every source other than the two above ends up here, so a new service needs its own branch.
    return endpoints.soundcloud_base + "/oembed?format=json&url=" + encoded;
}

std::string oembed_text(const fw::json::Value& reply, std::string_view key) {
    // fetch_json can deliver null for a blank body or a string for a body that is not JSON, and
    // neither has keys to look up.
    if (!reply.is_object())
        return {};
    const auto found = reply.find(std::string(key));
    if (found == reply.end() || !found->is_string())
        return {};
    return std::string(trim_link_text(found->get_ref<const std::string&>()));
}

std::optional<std::string> soundcloud_track_number(std::string_view html) {
    // Markup, not an address: its other "%"s ('width="100%"') are text and stay.
    std::string decoded = *fw::core::percent_decode(html, fw::core::BadEscape::Kept);
    // Decoding can produce bytes that are not UTF-8; the search then runs on the markup as it
    // came.
    if (!framework::core::is_valid_utf8(decoded))
        decoded = std::string(html);
    // In the markup the address may sit encoded inside a query value:
    // "api.soundcloud.com%2Ftracks%2F293&" matches the marker only once decoded, and the digits up
    // to the "&" give "293".
    const std::string marker = std::string(SOUNDCLOUD_API_HOST).append(SOUNDCLOUD_MARKER_PATH);
    const std::size_t at = decoded.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + marker.size();
    std::size_t end = start;
    while (end < decoded.size() && decoded[end] >= '0' && decoded[end] <= '9')
        ++end;
    // The marker without a digit after it is no track number, so an empty string is never
    // returned.
    if (end == start)
        return std::nullopt;
    return decoded.substr(start, end - start);
}

std::optional<std::string> web_artwork_address(std::string_view address) {
    std::size_t rest = 0;
    if (starts_with_folded(address, "https://"))
        rest = 8;
    else if (starts_with_folded(address, "http://"))
        rest = 7;
    else
        return std::nullopt;
    std::string_view authority = address.substr(rest);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':')
        return std::nullopt;
    // The address goes back unchanged, with its letter case and any user details.
    return std::string(address);
}

LinkOutcome track_from_oembed(const PastedLink& link, const fw::json::Value& reply, std::uint64_t now_ms) {
    Track track;
    track.source = std::string(link.source);
    track.title = oembed_text(reply, "title");
    track.artist = oembed_text(reply, "author_name");
    track.artwork = web_artwork_address(oembed_text(reply, "thumbnail_url"));
    track.added_ms = now_ms;
    if (link.source == "spotify" || link.source == "youtube") {
        // The id becomes part of both track.id and the locator, so a link without one cannot make
        // a track.
        if (!link.id)
            return not_found();
        track.id = std::string(link.source) + ":" + *link.id;
        track.locator = link.source == "spotify" ? "spotify:" + std::string(link.kind) + ":" + *link.id : *link.id;
    } else {
        // A SoundCloud link carries no id, so the number in the embed markup supplies both the id
        // and the locator.
        const std::optional<std::string> number = soundcloud_track_number(oembed_text(reply, "html"));
        if (!number)
            return not_found();
        track.id = "soundcloud:" + *number;
        track.locator = *number;
        // The title may repeat the author: "Song by Ann" with artist "Ann" becomes "Song". A title
        // ending in another name stays whole.
        const std::string by_author = " by " + track.artist;
        if (!track.artist.empty() && track.title.ends_with(by_author))
            track.title.resize(track.title.size() - by_author.size());
    }
    // Also catches replies that are not objects, since oembed_text gives an empty title for them.
    if (track.title.empty())
        return not_found();
    return track;
}

fw::tasks::Task<LinkOutcome> resolve_pasted_link(PastedLink link) {
    co_return co_await resolve_pasted_link(std::move(link), oembed_endpoints());
}

// `link` is taken by value so that it lives in the coroutine's frame; it is read again after the
// wait.
fw::tasks::Task<LinkOutcome> resolve_pasted_link(PastedLink link, OembedEndpoints endpoints) {
    fw::net::HttpRequest request;
    request.method = "GET";
    request.address = oembed_address(link, endpoints);
    request.options = endpoints.options;
    const JsonReply reply = co_await fetch_json(std::move(request));
    if (!reply)
        co_return failure(reply.error());
    const std::int64_t now = fw::tasks::clock().wall_ms();
    // A clock before the epoch is raised to 0, as casting -1 to unsigned would give a huge time
    // stamp.
    co_return track_from_oembed(link, *reply, static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)));
}

}  // namespace tolvex::plugins::links
