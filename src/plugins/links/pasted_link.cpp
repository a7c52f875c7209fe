/*
 * Decides whether a text is a link to one playable item and rebuilds that item's address from its
 * checked parts. parse_pasted_link trims the text, sends "spotify:" URIs to their own parser, and
 * splits anything else into host, path segments and query. The normalised host then picks the
 * service's rules, and a text that fails them gives nothing. The helpers pass views into the
 * caller's text, so these must not outlive it; the finished PastedLink owns its url and id, and
 * its source and kind point at literals.
 */
#include "plugins/links/pasted_link.h"

#include "framework/core/utf8_code_point.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvex::plugins::links {

namespace {

constexpr std::array<std::string_view, 5> YOUTUBE_PATH_WORDS = {"watch", "v", "live", "embed", "shorts"};
// First path segments that are the site's own pages, so "soundcloud.com/you/library" is not taken
// for a track by a user "you".
constexpr std::array<std::string_view, 12> SOUNDCLOUD_NOT_USERS = {
    "you",    "pages",    "search",   "stream",       "upload",   "charts",
    "mobile", "discover", "settings", "terms-of-use", "messages", "notifications"};
// Second path segments that list a user's items; "/ann/likes" has the same two-part shape as
// "/ann/song" and is told apart only by this table.
constexpr std::array<std::string_view, 8> SOUNDCLOUD_NOT_TRACKS = {
    "sets", "likes", "tracks", "albums", "reposts", "followers", "following", "popular-tracks"};
constexpr std::string_view SPOTIFY_URI_PREFIX = "spotify:";
constexpr std::string_view SPOTIFY_LOCALISED_PREFIX = "intl-";

template <std::size_t N>
bool is_one_of(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// One well-formed UTF-8 sequence at `at`: its code point and length, or length 0 when the bytes there are
// not one.
struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;
};

// Folds a failed decode into length 0, which callers must test before advancing, or their loops
// would stand still.
Decoded decode_at(std::string_view text, std::size_t at) {
    const framework::core::Utf8CodePoint decoded = framework::core::decode_utf8_code_point(text, at);
    return decoded.is_valid ? Decoded{decoded.value, decoded.length} : Decoded{};
}

// The length of the White_Space sequence ending just before `end`, or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) {
    // Tries the last 1 to 4 bytes, the possible lengths of a UTF-8 sequence, and accepts one that
    // ends exactly at `end`. For a no-break space (C2 A0), the lone A0 does not decode, but both
    // bytes together do, so the result is 2.
    for (std::size_t length = 1; length <= 4 && length <= end; ++length) {
        const Decoded decoded = decode_at(text, end - length);
        if (decoded.length == length)
            return is_link_white_space(decoded.code_point) ? length : 0;
    }
    return 0;
}

bool holds_white_space(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = decode_at(text, at);
        if (decoded.length == 0) {
            // A malformed byte is stepped over singly, so white space after it is still found.
            ++at;
            continue;
        }
        if (is_link_white_space(decoded.code_point))
            return true;
        at += decoded.length;
    }
    return false;
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string_view> split_segments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // `start` may equal the size after a trailing slash; the search then finds no slash and the
    // loop ends. Empty segments are dropped, so "a//b/" gives "a" and "b".
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start)
            segments.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

// The value of the first "key=value" piece of the query whose key is `key`.
std::optional<std::string_view> first_query_value(std::string_view query, std::string_view key) {
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t amp = query.find('&', start);
        const std::size_t end = amp == std::string_view::npos ? query.size() : amp;
        const std::string_view piece = query.substr(start, end - start);
        // Pieces without "=" are passed over, and the key must match whole: for key "v",
        // "list=v&v=abc&v=def" gives "abc". The value is not percent-decoded and may be empty.
        if (const std::size_t eq = piece.find('='); eq != std::string_view::npos && piece.substr(0, eq) == key)
            return piece.substr(eq + 1);
        if (amp == std::string_view::npos)
            break;
        start = amp + 1;
    }
    return std::nullopt;
}

std::string normalised_host(std::string_view authority) {
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos)
        authority = authority.substr(0, colon);
    // Only ASCII letters are folded, independent of the locale.
    std::string lower(authority);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    std::size_t skip = 0;
    while (lower.compare(skip, 4, "www.") == 0)
        skip += 4;
    while (lower.compare(skip, 2, "m.") == 0)
        skip += 2;
    return lower.substr(skip);
}

PastedLink youtube_link(std::string_view id) {
    return {std::string("https://www.").append(YOUTUBE_HOST).append("/watch?v=").append(id), std::string(id), "youtube",
            "track"};
}

PastedLink spotify_link(std::string_view kind, std::string_view id) {
    // PastedLink::kind is a view, and `kind` points into the pasted text, so it is swapped for a
    // literal that outlives the link. Callers pass only "track" or "episode"; any other kind would
    // be stored as an episode.
    const std::string_view stored_kind = kind == "track" ? std::string_view("track") : std::string_view("episode");
    return {std::string("https://").append(SPOTIFY_HOST).append("/").append(kind).append("/").append(id),
            std::string(id), "spotify", stored_kind};
}

std::optional<PastedLink> parse_spotify_uri(std::string_view rest) {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view kind = rest.substr(0, colon);
    // The id is all that follows the first colon, so a further ":" or a "?si=..." tail makes it
    // fail the exact id check.
    const std::string_view id = rest.substr(colon + 1);
    if ((kind != "track" && kind != "episode") || !is_spotify_id(id))
        return std::nullopt;
    return spotify_link(kind, id);
}

std::optional<PastedLink> parse_youtube(const std::vector<std::string_view>& segments, std::string_view query) {
    if (segments.empty())
        return std::nullopt;
    // "/watch" carries the id in its "v" value, the other path words in the next segment:
    // "/shorts/<id>" gives segments[1]. Either way the id still has to pass the check below.
    std::optional<std::string_view> candidate;
    if (segments[0] == "watch")
        candidate = first_query_value(query, "v");
    else if (is_one_of(segments[0], YOUTUBE_PATH_WORDS) && segments.size() >= 2)
        candidate = segments[1];
    if (!candidate || !is_youtube_video_id(*candidate))
        return std::nullopt;
    return youtube_link(*candidate);
}

std::optional<PastedLink> parse_spotify_web(std::vector<std::string_view> segments) {
    // Drops language segments, so "/intl-de/track/<id>" reads as "/track/<id>". The vector is a
    // copy, which leaves the caller's segments as they were.
    std::erase_if(segments, [](std::string_view s) { return starts_with(s, SPOTIFY_LOCALISED_PREFIX); });
    // The size test comes first because the others index the first two segments. Segments after
    // the id are ignored.
    if (segments.size() < 2 || (segments[0] != "track" && segments[0] != "episode") || !is_spotify_id(segments[1]))
        return std::nullopt;
    return spotify_link(segments[0], segments[1]);
}

}  // namespace

bool is_link_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Moves by whole sequences from both ends, so a multi-byte space goes completely or stays. The
// result is a view into `text` and is valid only as long as that is; text of nothing but white
// space gives an empty view.
std::string_view trim_link_text(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const Decoded decoded = decode_at(text, start);
        if (decoded.length == 0 || !is_link_white_space(decoded.code_point))
            break;
        start += decoded.length;
    }
    std::size_t end = text.size();
    // Stopping at `start` keeps the two scans from crossing.
    while (end > start) {
        const std::size_t length = white_space_before(text, end);
        if (length == 0)
            break;
        end -= length;
    }
    return text.substr(start, end - start);
}

bool is_youtube_video_id(std::string_view text) {
    // size() counts bytes, which equals characters here because every accepted character is ASCII.
    return text.size() == 11 &&
           std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; });
}

bool is_spotify_id(std::string_view text) {
    return text.size() == 22 && std::all_of(text.begin(), text.end(), is_ascii_alnum);
}

std::optional<PastedLink> parse_pasted_link(std::string_view text) {
    const std::string_view trimmed = trim_link_text(text);
    // Trimming has removed the outer white space, so any that is left lies between words.
    if (trimmed.empty() || holds_white_space(trimmed))
        return std::nullopt;
    if (starts_with(trimmed, SPOTIFY_URI_PREFIX))
        return parse_spotify_uri(trimmed.substr(SPOTIFY_URI_PREFIX.size()));

    std::string_view rest = trimmed;
    if (starts_with(rest, "https://"))
        rest.remove_prefix(8);
    else if (starts_with(rest, "http://"))
        rest.remove_prefix(7);

    // Without a slash the whole rest is the authority and the path is empty. A query placed
    // straight after the host, as in "youtube.com?v=...", stays in the authority and matches no
    // known host.
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);

    const std::string host = normalised_host(authority);
    // Ends plain one-word searches early: "hello" has no dot and cannot be any of the known hosts.
    if (host.empty() || host.find('.') == std::string::npos)
        return std::nullopt;

    // The fragment goes before the query is looked for, since it may hold a "?" of its own:
    // "watch#a?v=x" has no query.
    path = path.substr(0, path.find('#'));
    std::string_view query;
    if (const std::size_t mark = path.find('?'); mark != std::string_view::npos) {
        query = path.substr(mark + 1);
        path = path.substr(0, mark);
    }
    const std::vector<std::string_view> segments = split_segments(path);

    if (host == YOUTUBE_SHORT_HOST) {
        // Short links have the id as their first segment; later segments and the query, such as
        // "?t=30", do not reach the rebuilt address.
        if (segments.empty() || !is_youtube_video_id(segments[0]))
            return std::nullopt;
        return youtube_link(segments[0]);
    }
    if (host == YOUTUBE_HOST || host == YOUTUBE_MUSIC_HOST || host == YOUTUBE_NOCOOKIE_HOST)
        return parse_youtube(segments, query);
    if (host == SPOTIFY_HOST || host == SPOTIFY_PLAY_HOST)
        return parse_spotify_web(segments);
    if (host == SOUNDCLOUD_HOST) {
        if (segments.size() != 2 || is_one_of(segments[0], SOUNDCLOUD_NOT_USERS) ||
            is_one_of(segments[1], SOUNDCLOUD_NOT_TRACKS))
            return std::nullopt;
        return PastedLink{std::string("https://")
                              .append(SOUNDCLOUD_HOST)
                              .append("/")
                              .append(segments[0])
                              .append("/")
                              .append(segments[1]),
                          std::nullopt, "soundcloud", "track"};
    }
    if (host == SOUNDCLOUD_SHORT_HOST) {
        if (segments.empty())
            return std::nullopt;
        // A short link does not show which track it means, so its code is kept in the address and
        // the id stays empty. The query is dropped here too.
        return PastedLink{std::string("https://").append(SOUNDCLOUD_SHORT_HOST).append("/").append(segments[0]),
                          std::nullopt, "soundcloud", "track"};
    }
    return std::nullopt;
}

}  // namespace tolvex::plugins::links
