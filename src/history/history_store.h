#pragma once
// The history store: every play of the program and the plays the web services report, newest first,
// at most 2000, saved whole under "tolvex.history" after each change. `plays` compares lists field by
// field (an equal list wakes nobody); `syncing` is the ordered set of sources whose sync is in flight.
// Forgetting a play hides it; a play that a service reported (it has `source_ms`) stays stored, hidden,
// so the next sync recognises it and does not bring it back; other forgotten plays are removed.
// Engine thread only; the root component calls init once, after the library and before the plug-ins.

#include "framework/reactive/signal.h"
#include "persist/track.h"

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::history {

// The stop of every accessor that runs before init.
inline constexpr const char* HISTORY_MISSING_MESSAGE = "history::init runs in the root";
inline constexpr std::size_t MAX_PLAYS = 2000;
inline constexpr std::string_view HISTORY_LOG_TARGET = "kyv_app_tolvex::history";
// Separates a track's id from a play's key in the ids of history rows.
inline constexpr char ROW_ID_SEPARATOR = '\x01';

struct History {
    framework::reactive::Signal<std::vector<Play>> plays;
    framework::reactive::Signal<std::set<std::string>> syncing;
};

// What the root reads for init: "tolvex.history", empty when absent or unreadable (the persistence layer
// then logs "storage `tolvex.history` is unreadable: ERROR"). One that could not be read this time is read
// again as the store can (persist/unread_records.h), and the plays of the run join the kept ones then.
[[nodiscard]] std::vector<Play> load_stored_plays();

// Creates `plays` with the given list and `syncing` empty, under the current owner.
void init(std::vector<Play> plays);

// The store; stops with HISTORY_MISSING_MESSAGE before init.
[[nodiscard]] History use_history();

// Writes `plays` (read without subscribing) as one JSON array under "tolvex.history"; a refused write is
// logged by the persistence layer and the list in memory stays.
void save_history();

// Copies of the plays that are not hidden, newest first; subscribes to `plays`.
[[nodiscard]] std::vector<Play> recent_plays();

// True while a sync of some source is in flight; subscribes to `syncing`.
[[nodiscard]] bool history_refreshing();

// The track with its id cut before the first U+0001 (the row-id suffix); unchanged without one.
[[nodiscard]] Track strip_id_suffix(Track track);
[[nodiscard]] std::vector<Play> clone_plays(const std::vector<Play>& plays);
// Both Playlist with equal id and name, or both Remote with equal source, id and name.
[[nodiscard]] bool played_from_eq(const PlayedFrom& a, const PlayedFrom& b);

// The play key of a history row's id: the text after its last U+0001 (the whole id without one).
[[nodiscard]] std::string_view play_key_of_row(std::string_view row_id);

// Forgets the plays with these keys by the rule above, keeping the order of the rest; sets and saves.
void forget_plays(std::span<const std::string> keys);

// Forgets every play (the confirm action of the history page's clear dialog; the page leaves its list's
// selection mode first).
void clear_history();

// Puts a play at the front and drops the oldest beyond MAX_PLAYS; sets and saves.
void add_play_at_front(Play play);

}  // namespace tolvex::history
