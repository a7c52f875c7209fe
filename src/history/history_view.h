#pragma once
// The data side of the history page: the visible plays as rows of tracks, narrowed by a source filter
// ("all", "tolvex" for plays made in the program, or one source's id) and by a search text, with the
// count of visible plays and the empty flag, which follow neither the filter nor the search. Each row is
// the play's track with the id "<track id>\x01<play key>", so two plays of one track are two rows.
// Engine thread only; the values are made when the page is built and dropped with the page's owner.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "kit/controls/icon_set.h"
#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::history {

inline constexpr std::string_view FILTER_ALL = "all";
inline constexpr std::string_view FILTER_TOLVEX = "tolvex";
inline constexpr kit::Icon MUSIC_NOTE_ICON = kit::Icon::Music;

struct FilterChip {
    std::string value;
    std::string label;
    std::optional<kit::Icon> icon;

    bool operator==(const FilterChip&) const = default;
};

// "all" ("library.all", no icon), "tolvex" ("Tolvex", the music note), then one chip per source plug-in
// in the fixed order: "local.short" for "local", the display name for the others, the plug-in's icon.
[[nodiscard]] std::vector<FilterChip> history_filter_chips();

// The row of a play: a copy of its track whose id is the track's id, U+0001 and the play's key.
[[nodiscard]] Track history_row(const Play& play);

// The rows of the plays that pass the filter and the search (lower-cased, not trimmed; found in the
// lower-cased title, else artist, else album), in the plays' order.
[[nodiscard]] std::vector<Track> history_rows(const std::vector<Play>& plays, std::string_view search_text,
                                              std::string_view source_filter);

struct HistoryView {
    framework::reactive::Signal<std::string> search_text;    // written by the page's search box
    framework::reactive::Signal<std::string> source_filter;  // the value of the chosen chip
    framework::reactive::Memo<std::vector<Track>> history_row_tracks;
    framework::reactive::Memo<std::uint64_t> history_play_count;
    framework::reactive::Memo<bool> history_is_empty;
};

// What the page makes when it is built, in this order: an unforced sync (subscribing to nothing), the
// search text (empty) and the filter ("all"), then the three memos. They belong to the current owner.
[[nodiscard]] HistoryView make_history_view();

}  // namespace tolvex::history
