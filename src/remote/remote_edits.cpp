/*
 * Sends track changes to a source's plug-in and keeps the store's opened entry in line, after the
 * answer when adding and before it when removing. Both check their input first, then move what
 * they need into a coroutine spawned under the root owner, so that the request does not hang on
 * the page that started it. An addition ends by handing over to load_remote_playlist, while a
 * removal keeps a snapshot of the entry for a refusal. The rename touches only the store, and
 * saving to the library touches neither store nor plug-in.
 */
#include "remote/remote_edits.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "library/library_writers.h"
#include "plugins/source/plugin_table.h"
#include "remote/remote_loading.h"
#include "remote/remote_store.h"

#include <algorithm>
#include <utility>

namespace tolvex::remote {

namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

// Both fields have to match: with {id a, entry 1} given, a row {a, 1} goes and a row {a, 2} stays,
// so two rows of one track can be told apart by their entries.
bool is_removed(const Track& track, const std::vector<Track>& removed) {
    return std::any_of(removed.begin(), removed.end(),
                       [&track](const Track& gone) { return gone.id == track.id && gone.entry == track.entry; });
}

}  // namespace

void add_to_remote_playlist(std::string_view source_id, std::string_view playlist_id, std::string_view name,
                            std::vector<Track> tracks) {
    const plugins::SourcePlugin* source = plugins::plugin_for_source(source_id);
    if (!source)
        return;
    std::erase_if(tracks, [source_id](const Track& track) { return track.source != source_id; });
    if (tracks.empty())
        return;
    // The views are copied into strings because the coroutine may run on after the caller's text
    // is gone. The lambda is mutable so that its body can move the tracks out.
    auto run = [source, source_key = std::string(source->id()), playlist_id = std::string(playlist_id),
                name = std::string(name), tracks = std::move(tracks)]() mutable -> tasks::Task<> {
        auto send = source->addTo(playlist_id, std::move(tracks));
        auto sent = co_await std::move(send);
        if (!sent) {
            kit::toast_error(std::move(sent.error()));
            co_return;
        }
        kit::push_toast(kit::ToastKind::Success, framework::i18n::tr("playlists.added_to", {{"name", name}}));
        // Looked up after the await, so an entry created while the request was under way counts
        // too.
        const auto key = opened_key(source_key, playlist_id);
        const bool opened = use_remote().opened.with_untracked(
            [&key](const StateMap<OpenedState>& entries) { return entries.contains(key); });
        // Forced, because an entry that is already loaded would make IfNotLoaded return without
        // fetching the added tracks.
        if (opened)
            load_remote_playlist(source_key, playlist_id, LoadMode::Forced);
    };
    tasks::spawn_local(std::move(run), reactive::root_owner());
}

void remove_from_remote_playlist(std::string_view source_id, std::string playlist_id, std::vector<Track> tracks) {
    const plugins::SourcePlugin* source = plugins::plugin_for_source(source_id);
    if (!source)
        return;
    auto key = opened_key(source_id, playlist_id);
    const auto store = use_remote();
    // Taken before the optimistic change; taken after it, a refusal would bring back the shortened
    // list. Without an entry it stays empty, and a refusal then writes nothing back.
    auto previous =
        store.opened.with_untracked([&key](const StateMap<OpenedState>& entries) -> std::optional<OpenedState> {
            const auto found = entries.find(key);
            if (found == entries.end())
                return std::nullopt;
            return found->second;
        });
    // The optimistic change, written in every case (an unchanged map wakes nobody).
    auto entries = store.opened.get_untracked();
    if (auto found = entries.find(key); found != entries.end() && found->second.is_loaded()) {
        auto& opened = *found->second.value;
        std::erase_if(opened.tracks, [&tracks](const Track& track) { return is_removed(track, tracks); });
        // Counting the rows left holds even when a given track matches no row or several: 5 rows
        // and 2 given tracks, of which 1 matches, give 4.
        opened.info.count = static_cast<std::uint64_t>(opened.tracks.size());
    }
    store.opened.set(std::move(entries));
    auto run = [source, key = std::move(key), playlist_id = std::move(playlist_id), tracks = std::move(tracks),
                previous = std::move(previous)]() mutable -> tasks::Task<> {
        auto send = source->removeFrom(playlist_id, std::move(tracks));
        auto sent = co_await std::move(send);
        if (sent)
            co_return;
        if (previous)
            write_opened_entry(key, std::move(*previous));
        kit::toast_error(std::move(sent.error()));
    };
    tasks::spawn_local(std::move(run), reactive::root_owner());
}

void add_track_to_remote_playlist(std::string_view source_id, std::string_view playlist_id, std::string_view name,
                                  const std::optional<Track>& row_track) {
    std::vector<Track> tracks;
    if (row_track)
        tracks.push_back(*row_track);
    add_to_remote_playlist(source_id, playlist_id, name, std::move(tracks));
}

void save_track_to_library(const std::optional<Track>& row_track) {
    if (!row_track)
        return;
    if (library::add_to_library({*row_track}) != 0)
        kit::push_toast(kit::ToastKind::Success, framework::i18n::tr("tracks.saved"));
}

// Each half takes a copy of its entry, changes it and writes it back whole. The list and the
// opened copy are checked separately, since either can be loaded without the other.
void rename_in_remote_store(std::string_view source_id, std::string_view playlist_id, const std::string& name) {
    PlaylistsState listed = source_playlists(source_id);
    if (listed.is_loaded()) {
        // Runs on after a match, so records that share the id all get the name.
        for (RemotePlaylistInfo& info : *listed.value)
            if (info.id == playlist_id)
                info.name = name;
        write_playlists_entry(source_id, std::move(listed));
    }
    const std::string key = opened_key(source_id, playlist_id);
    OpenedState opened = remote_playlist_state(source_id, playlist_id);
    if (opened.is_loaded()) {
        opened.value->info.name = name;
        write_opened_entry(key, std::move(opened));
    }
}

}  // namespace tolvex::remote
