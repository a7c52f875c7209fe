/*
 * Builds four groups of menu entries, two for a single row and two for a selection. Each group is
 * a reactive child in two halves: the first lists playlists and subscribes to what it reads, the
 * second turns that list into entries. The web groups first find the plug-in for the tracks'
 * source, then request its playlists through the shared opening and list what has arrived. The
 * track or selection to add is read when an entry is pressed, not when it is built.
 */
#include "pages/tracks/add_to_entries.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/ui.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "library/playlist_writers.h"
#include "library/row_actions.h"
#include "pages/tracks/menu_parts.h"
#include "plugins/source/plugin_table.h"
#include "remote/remote_edits.h"
#include "remote/remote_store.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tolvex::tracks {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Built;
using fw::ui::Element;

namespace {

// One entry for a web playlist: where it lives and what the menu shows.
struct SourceEntry {
    // source and playlist_id identify the playlist only together. The name is more than a label:
    // it is also passed along with the add request.
    std::string source;
    std::string playlist_id;
    std::string name;
    kit::Icon icon = kit::Icon::ListPlus;
    // Compares every field, so a renamed playlist counts as a changed entry even though its id is
    // the same.
    bool operator==(const SourceEntry&) const = default;
};

// Whether a playlist is the one the list shows: its tracks are in it already.
bool is_shown_local(const order::TrackListKind& shown, std::string_view playlist_id) {
    // The tag is checked as well as the id, because a list of another kind could carry the same
    // id.
    return shown.is(order::TrackListKind::Tag::Playlist) && shown.id == playlist_id;
}
// The source is compared too: two sources may each have a playlist with the same id, and only the
// one on screen may be left out.
bool is_shown_remote(const order::TrackListKind& shown, std::string_view source, std::string_view playlist_id) {
    return shown.is(order::TrackListKind::Tag::Remote) && shown.source == source && shown.id == playlist_id;
}

// The plug-in of a source that can take tracks into its playlists, or nullptr.
const plugins::SourcePlugin* addable_source(std::string_view source_id) {
    // One nullptr stands for two cases, a source without a plug-in and a plug-in that cannot add
    // to playlists; the callers offer no entries in either.
    const auto* plugin = plugins::plugin_for_source(source_id);
    if (!plugin || !plugin->capabilities().can_add_to_playlists)
        return nullptr;
    return plugin;
}

// Asks for the source's playlists (paced by the opening) and gives the editable ones once they are
// loaded; subscribes to that source's state, so the entries appear when the fetch ends.
std::vector<SourceEntry> editable_playlists(const plugins::SourcePlugin& plugin, remote::MenuOpening& opening,
                                            const order::TrackListKind& shown) {
    const std::string source(plugin.source_id());
    // Runs again each time the calling list is recomputed, for instance when the fetch ends; the
    // opening is what stops a second request. Untracked, so signals read while starting the fetch
    // do not become dependencies of the menu.
    reactive::untrack([&] { remote::load_source_playlists_for_menu(opening, source); });
    // This tracked read is the subscription. It has to happen before the early return, or a menu
    // opened during the fetch would never hear that it ended.
    const auto state = remote::source_playlists(source);
    std::vector<SourceEntry> entries;
    if (!state.is_loaded() || !state.value)
        return entries;
    // Of three playlists, one of them read-only and one on screen, a single entry is left.
    for (const auto& info : *state.value)
        if (info.editable && !is_shown_remote(shown, source, info.id))
            entries.push_back({source, info.id, info.name, plugin.icon()});
    return entries;
}

// Each entry gets its own copy of the record and of on_choose, since both parameters are
// references that end with the build while a press comes later.
Built source_entry_elements(const std::vector<SourceEntry>& entries,
                            const std::function<void(const SourceEntry&)>& on_choose) {
    std::vector<Element> elements;
    elements.reserve(entries.size());
    for (const SourceEntry& entry : entries)
        elements.push_back(menu_item(entry.icon, fw::i18n::tr("tracks.add_to", {{"name", entry.name}}),
                                     [entry, on_choose] { on_choose(entry); }));
    return elements;
}

}  // namespace

// menu_track is not read while listing, so a change of the menu's track leaves these entries as
// they are and only changes what a press adds.
fw::ui::Child local_playlist_entries(TrackMemo menu_track, order::TrackListKind shown) {
    return fw::ui::reactive_child<std::vector<library::PlaylistMenuEntry>>(
        [] { return library::add_to_playlist_menu(); },
        [menu_track, shown](const std::vector<library::PlaylistMenuEntry>& entries) -> Built {
            std::vector<Element> elements;
            for (const auto& entry : entries)
                if (!is_shown_local(shown, entry.playlist_id))
                    elements.push_back(
                        menu_item(kit::Icon::ListPlus, entry.label, [menu_track, id = entry.playlist_id] {
                            // Takes the menu's track at the moment of the press. It is optional
                            // and is passed on as it is, empty or not.
                            library::add_row_track_to_playlist(id, menu_track.get_untracked());
                        }));
            return elements;
        });
}

// opening must not be null. The closure shares ownership of it, so the record of what was already
// asked for lasts as long as this group does.
fw::ui::Child source_playlist_entries(TrackMemo menu_track, SharedMenuOpening opening, order::TrackListKind shown) {
    return fw::ui::reactive_child<std::vector<SourceEntry>>(
        [menu_track, opening, shown]() -> std::vector<SourceEntry> {
            // Tracked, unlike in the local group: another track may come from another source, and
            // then the whole list changes.
            const auto track = menu_track.get();
            if (!track)
                return {};
            const auto* plugin = addable_source(track->source);
            if (!plugin)
                return {};
            return editable_playlists(*plugin, *opening, shown);
        },
        [menu_track](const std::vector<SourceEntry>& entries) -> Built {
            return source_entry_elements(entries, [menu_track](const SourceEntry& entry) {
                remote::add_track_to_remote_playlist(entry.source, entry.playlist_id, entry.name,
                                                     menu_track.get_untracked());
            });
        });
}

fw::ui::Child selection_local_playlist_entries(SelectedTracks selected, order::TrackListKind shown) {
    using Named = std::pair<std::string, std::string>;  // id, name
    return fw::ui::reactive_child<std::vector<Named>>(
        [shown] {
            // Ids and names are copied out, so the entries hold no references into the library's
            // own playlists.
            std::vector<Named> playlists;
            for (const Playlist& playlist : library::read_playlists())
                if (!is_shown_local(shown, playlist.id))
                    playlists.emplace_back(playlist.id, playlist.name);
            return playlists;
        },
        [selected](const std::vector<Named>& playlists) -> Built {
            std::vector<Element> elements;
            for (const auto& [id, name] : playlists)
                elements.push_back(menu_item(kit::Icon::ListMusic, name, [selected, id] {
                    // The toast reports the number that the library returns, not the size of the
                    // selection, so the two can differ when some tracks are not added.
                    const std::size_t added = library::add_to_playlist(id, selected());
                    kit::push_toast(kit::ToastKind::Success,
                                    fw::i18n::tr_count("select.added", static_cast<std::int64_t>(added)));
                }));
            return elements;
        });
}

fw::ui::Child selection_source_playlist_entries(SelectedTracks selected, SharedMenuOpening opening,
                                                order::TrackListKind shown) {
    return fw::ui::reactive_child<std::vector<SourceEntry>>(
        [selected, opening, shown] {
            std::vector<const plugins::SourcePlugin*> sources;
            // Untracked, so changing the selection does not rebuild the group while the menu is
            // open; the sources are those selected when the list was last computed.
            for (const Track& track : reactive::untrack(selected)) {
                const auto* plugin = addable_source(track.source);
                // A linear search keeps the order of first appearance: tracks from sources A, B, A
                // give A, B. It runs over the distinct sources, not over the tracks, so it stays
                // short.
                if (plugin && std::find(sources.begin(), sources.end(), plugin) == sources.end())
                    sources.push_back(plugin);
            }
            std::vector<SourceEntry> entries;
            // Every source is asked and subscribed to in the same pass, so their fetches do not
            // wait for each other. One that is still loading adds nothing, and its entries join
            // the group when its state changes.
            for (const auto* plugin : sources) {
                auto more = editable_playlists(*plugin, *opening, shown);
                entries.insert(entries.end(), more.begin(), more.end());
            }
            return entries;
        },
        [selected](const std::vector<SourceEntry>& entries) -> Built {
            return source_entry_elements(entries, [selected](const SourceEntry& entry) {
                remote::add_to_remote_playlist(entry.source, entry.playlist_id, entry.name, selected());
            });
        });
}

}  // namespace tolvex::tracks
