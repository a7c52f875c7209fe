/*
 * Builds routes, compares them and writes their text form. Each maker fills just the text fields
 * its kind uses, and equality and route_text look at the same fields for each kind, so the two
 * agree; a kind given a new text field needs it in both. Quoting through append_quoted keeps the
 * boundary between two texts unmistakable.
 */
#include "shell/route.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tolvex::shell {

namespace {

// Indexed by the enumerator's value, so the order must match RouteKind: Playlist is 5 and finds
// the sixth name.
constexpr std::array<std::string_view, ROUTE_KIND_COUNT> ROUTE_KIND_NAMES = {
    "Home",           "Search", "Library", "Queue", "History", "Playlist", "Playlists",
    "RemotePlaylist", "Video",  "Dj",      "Radio", "Sources", "Skins",    "Settings",
};

// Appends `text` in double quotes. Escaping the quote and the backslash is what keeps the form
// injective: without it Playlist("a\", \"b") would read like two texts.
void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative,
        // pass the < 0x20 test and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            // Room for the backslash, the u, four hex digits and the terminator, 7 bytes in all.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(byte));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

Route Route::playlist(std::string id) {
    Route route(RouteKind::Playlist);
    route.m_id = std::move(id);
    return route;
}

Route Route::remote_playlist(std::string source, std::string id) {
    Route route(RouteKind::RemotePlaylist);
    route.m_source = std::move(source);
    route.m_id = std::move(id);
    return route;
}

bool operator==(const Route& a, const Route& b) {
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
        case RouteKind::Playlist:
            return a.m_id == b.m_id;
        case RouteKind::RemotePlaylist:
            return a.m_source == b.m_source && a.m_id == b.m_id;
        default:
            return true;
    }
}

std::string_view route_kind_name(RouteKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // A value outside the enum reads as Home instead of indexing past the array.
    return index < ROUTE_KIND_NAMES.size() ? ROUTE_KIND_NAMES[index] : std::string_view("Home");
}

std::string route_text(const Route& route) {
    std::string out(route_kind_name(route.kind()));
    if (route.kind() == RouteKind::Playlist) {
        out += '(';
        append_quoted(out, route.id());
        out += ')';
    } else if (route.kind() == RouteKind::RemotePlaylist) {
        out += '(';
        append_quoted(out, route.source());
        out += ", ";
        append_quoted(out, route.id());
        out += ')';
    }
    return out;
}

}  // namespace tolvex::shell
