#pragma once
// Route: the page the main window shows. A closed set of fourteen pages; two carry text: a local
// playlist (its id) and a playlist that lives at a web source (the source id, then the playlist's id
// there). Two routes are equal when they name the same page: the same kind and, where the kind carries
// text, byte-equal texts (case matters, nothing is trimmed). The text form names a route so that equal
// routes give equal texts and different routes different ones; the page area rebuilds its page when it
// changes. Nothing checks that a playlist or source of a route exists: the page deals with missing data.
// Plain value; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex::shell {

enum class RouteKind : std::uint8_t {
    Home = 0,
    Search = 1,
    Library = 2,
    Queue = 3,
    History = 4,
    Playlist = 5,
    Playlists = 6,
    RemotePlaylist = 7,
    Video = 8,
    Dj = 9,
    Radio = 10,
    Sources = 11,
    Skins = 12,
    Settings = 13,
};

inline constexpr std::size_t ROUTE_KIND_COUNT = 14;

class Route {
public:
    // Home.
    Route() = default;
    // A page without text (Playlist and RemotePlaylist get empty texts; use the named makers for them).
    explicit Route(RouteKind kind) : m_kind(kind) {}

    static Route playlist(std::string id);
    static Route remote_playlist(std::string source, std::string id);

    RouteKind kind() const { return m_kind; }
    // The local playlist's id (Playlist), or the playlist's id at its source (RemotePlaylist); empty
    // for the other kinds.
    const std::string& id() const { return m_id; }
    // The source id of a RemotePlaylist ("youtube"); empty for the other kinds.
    const std::string& source() const { return m_source; }
    bool carries_text() const { return m_kind == RouteKind::Playlist || m_kind == RouteKind::RemotePlaylist; }

    // Same kind, and for the kinds with text the same bytes.
    friend bool operator==(const Route& a, const Route& b);

private:
    RouteKind m_kind = RouteKind::Home;
    std::string m_source;
    std::string m_id;
};

// "Home", "Search", ..., "RemotePlaylist", ..., "Settings".
std::string_view route_kind_name(RouteKind kind);

// The text form: the kind's name, followed for Playlist by the id in double quotes in parentheses
// (Playlist("abc")) and for RemotePlaylist by the source id and the playlist id, each quoted, separated
// by a comma and a blank (RemotePlaylist("youtube", "PL1")). Inside the quotes a double quote and a
// backslash are escaped with a backslash and control characters are written as \u00XX, so the text
// reads back unambiguously: different routes never share a text.
std::string route_text(const Route& route);

}  // namespace tolvex::shell
