/*
 * Turns the stored plays into the values the history page shows. A chip's value goes into
 * `source_filter`; the rows memo takes the plays that are not hidden, applies that filter, then
 * the search, and gives each survivor its row id. The play count reads the store by itself, and
 * the empty flag is derived from the count. The store's init must have run before
 * make_history_view.
 */
#include "history/history_view.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "history/history_store.h"
#include "history/history_sync.h"
#include "library/local_files.h"
#include "library/unicode_text.h"
#include "plugins/source/plugin_table.h"

namespace tolvex::history {

namespace reactive = framework::reactive;

namespace {

// "tolvex" looks at where the play was made, not at its source, so chips can overlap: a play with
// `in_app` true and the source "local" passes "all", "tolvex" and "local".
bool passes_filter(const Play& play, std::string_view filter) {
    if (filter == FILTER_ALL)
        return true;
    if (filter == FILTER_TOLVEX)
        return play.in_app;
    return play.track.source == filter;
}

// `needle` must already be lower-cased. `buffer` belongs to the caller and is reused from text to
// text to spare allocations; it has to be cleared because append_lower_case adds to what is there.
bool contains_lowered(std::string_view text, const std::string& needle, std::string& buffer) {
    buffer.clear();
    library::append_lower_case(buffer, text);
    return buffer.find(needle) != std::string::npos;
}

}  // namespace

std::vector<FilterChip> history_filter_chips() {
    std::vector<FilterChip> chips;
    chips.push_back({std::string(FILTER_ALL), framework::i18n::tr("library.all"), std::nullopt});
    chips.push_back({std::string(FILTER_TOLVEX), "Tolvex", MUSIC_NOTE_ICON});
    for (const plugins::SourcePlugin* source : plugins::all_plugins()) {
        const std::string id(source->id());
        chips.push_back({id,
                         id == library::LOCAL_SOURCE ? framework::i18n::tr("local.short") : std::string(source->name()),
                         source->icon()});
    }
    return chips;
}

// Track "t1" with play key "k9" becomes "t1\x01k9"; play_key_of_row gets "k9" back from it, and
// strip_id_suffix gets "t1".
Track history_row(const Play& play) {
    Track row = play.track;
    row.id.push_back(ROW_ID_SEPARATOR);
    row.id += play.key;
    return row;
}

std::vector<Track> history_rows(const std::vector<Play>& plays, std::string_view search_text,
                                std::string_view source_filter) {
    const std::string needle = library::lower_case(search_text);
    std::string buffer;
    std::vector<Track> rows;
    for (const auto& play : plays) {
        if (!passes_filter(play, source_filter))
            continue;
        // An empty needle lets every play through without lower-casing its texts; otherwise the
        // first field that matches ends the search.
        if (!needle.empty() && !contains_lowered(play.track.title, needle, buffer) &&
            !contains_lowered(play.track.artist, needle, buffer) && !contains_lowered(play.track.album, needle, buffer))
            continue;
        rows.push_back(history_row(play));
    }
    return rows;
}

HistoryView make_history_view() {
    reactive::untrack([] { sync_history(SyncMode::Paced); });
    HistoryView view;
    view.search_text = reactive::create_signal(std::string());
    view.source_filter = reactive::create_signal(std::string(FILTER_ALL));
    view.history_row_tracks = reactive::create_memo([search = view.search_text, filter = view.source_filter] {
        const auto text = search.get();
        const auto chosen = filter.get();
        return history_rows(recent_plays(), text, chosen);
    });
    view.history_play_count = reactive::create_memo([] {
        // Counts in place instead of calling recent_plays, which would copy the plays, so it has
        // to leave out the hidden ones itself.
        return use_history().plays.with([](const std::vector<Play>& plays) {
            std::uint64_t visible = 0;
            for (const auto& play : plays)
                visible += play.hidden ? 0 : 1;
            return visible;
        });
    });
    // Depends on the count alone: going from 5 plays to 4 leaves it false.
    view.history_is_empty = reactive::create_memo([count = view.history_play_count] { return count.get() == 0; });
    return view;
}

}  // namespace tolvex::history
