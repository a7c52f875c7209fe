#pragma once
// TrackListKind: which list a track list shows (the library, search results, a local playlist, the play
// queue, a playlist of a web source, the history). The kind decides where a new order is written, which
// rows can be dragged, which entries the row menu adds and what the selection bar's last button does;
// it is fixed when the list is built and never changes afterwards.
// Plain value; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex::order {

// Separates a row's id from the suffix that keeps two rows of one track apart (the queue's repeat
// number, the history's play key). Only actions that hand a track to a store cut it off.
inline constexpr char ROW_ID_SEPARATOR = '\x01';

struct TrackListKind {
    enum class Tag : std::uint8_t { Library = 0, Search = 1, Playlist = 2, Queue = 3, Remote = 4, History = 5 };

    Tag tag = Tag::Library;
    std::string id;         // playlist: the local playlist's id; remote: the playlist's id at its source
    std::string source;     // remote: the source id
    bool editable = false;  // remote: the user may change the playlist at its source

    static TrackListKind library() { return {Tag::Library, {}, {}, false}; }
    static TrackListKind search() { return {Tag::Search, {}, {}, false}; }
    static TrackListKind playlist(std::string playlist_id) {
        return {Tag::Playlist, std::move(playlist_id), {}, false};
    }
    static TrackListKind queue() { return {Tag::Queue, {}, {}, false}; }
    static TrackListKind remote(std::string source_id, std::string playlist_id, bool is_editable) {
        return {Tag::Remote, std::move(playlist_id), std::move(source_id), is_editable};
    }
    static TrackListKind history() { return {Tag::History, {}, {}, false}; }

    bool is(Tag t) const { return tag == t; }
    // Rows carry a drag handle and the selection bar offers move up and down: the library, a local
    // playlist and the queue, the three lists whose order the user owns.
    bool is_reorderable() const { return tag == Tag::Library || tag == Tag::Playlist || tag == Tag::Queue; }
    // The selection bar's last button removes the selection (else it saves it to the library).
    bool removes_selection() const { return tag != Tag::Search && !(tag == Tag::Remote && !editable); }

    bool operator==(const TrackListKind&) const = default;
};

// "library", "search", "playlist", "queue", "remote", "history" (dumps and tests).
std::string_view kind_name(TrackListKind::Tag tag);

// The id up to its first ROW_ID_SEPARATOR: the track's own id.
std::string_view without_row_suffix(std::string_view row_id);

}  // namespace tolvex::order
