/*
 * Copies a web playlist into the library and builds the row of buttons for it. What ties the two
 * together is the `origin` of the library playlist: the import writes it, the lookup searches for
 * it, and the row chooses its buttons by the result. One coroutine serves both Import and Update,
 * deciding after the tracks have arrived whether a copy must be created or only filled up.
 */
#include "pages/remote_playlist/remote_playlist_import.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "library/playlist_writers.h"
#include "pages/frame/action_button.h"
#include "pages/frame/root_task.h"
#include "remote/remote_loading.h"
#include "shell/navigation.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::style;
using plugins::RemotePlaylistInfo;

namespace {

Element labelled_button(kit::Icon icon, const std::string& label, const char* test_id) {
    return kit::button_style(kit::ButtonVariant::Secondary, kit::ControlSize::Large, kit::ControlShape::Rounded)
        .style(style().padding_x(14))
        .label(label)
        .test_id(test_id)
        .child(kit::icon_element(icon, 16))
        .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
}

void open_local_playlist(const std::string& id) {
    shell::navigate(shell::Route::playlist(id));
}

// Gives the new copy its origin, in the same run as its creation; the adding of tracks saves it.
void set_origin(const std::string& copy_id, const RemotePlaylistInfo& info) {
    // Takes the list out, marks the one playlist and sets the whole list back, so readers of the
    // signal learn of the origin. An id that is not found leaves the contents unchanged.
    const auto playlists = library::use_library().playlists;
    std::vector<Playlist> list = playlists.get_untracked();
    for (Playlist& playlist : list)
        if (playlist.id == copy_id) {
            playlist.origin = Origin{info.source, info.id};
            break;
        }
    playlists.set(std::move(list));
}

}  // namespace

std::optional<std::string> imported_playlist_id(std::string_view source_id, std::string_view playlist_id) {
    // Source and id must both match, since an id by itself says nothing about which source it came
    // from. Playlists without an origin are passed over.
    return library::use_library().playlists.with([&](const std::vector<Playlist>& list) -> std::optional<std::string> {
        for (const Playlist& playlist : list)
            if (playlist.origin && playlist.origin->source == source_id && playlist.origin->id == playlist_id)
                return playlist.id;
        return std::nullopt;
    });
}

// The only wait is the loading of the tracks. From the lookup of the copy to the opening nothing
// suspends, so on the one engine thread no second import can slip in between the lookup and the
// creation. Two quick presses thus both load, the first makes the copy, and the second finds it by
// its origin and adds to it.
fw::tasks::Task<> import_remote_playlist(RemotePlaylistInfo info) {
    auto tracks = co_await remote::load_remote_playlist_tracks(info);
    if (!tracks) {
        kit::toast_error(std::move(tracks.error()));
        co_return;
    }
    // Clears `entry` on each track, so the library copy does not carry over the value from the web
    // playlist.
    for (Track& track : *tracks)
        track.entry.reset();
    // Looked up after the wait, so a second press finds the copy the first one made.
    std::optional<std::string> copy = rx::untrack([&] { return imported_playlist_id(info.source, info.id); });
    // The origin must be set before the coroutine ends or waits again; without it the next import
    // would find no copy and create another.
    if (!copy) {
        copy = library::create_playlist(info.name);
        set_origin(*copy, info);
    }
    (void)library::add_to_playlist(*copy, std::move(*tracks));
    // An update that finds no new tracks ends the same way, with the toast and the copy opened.
    kit::push_toast(kit::ToastKind::Success, fw::i18n::tr("playlists.imported", {{"name", info.name}}));
    open_local_playlist(*copy);
}

void spawn_import_remote_playlist(RemotePlaylistInfo info) {
    spawn_root_task([info = std::move(info)] { return import_remote_playlist(info); });
}

fw::ui::Child remote_import_area(std::string source_id, rx::Signal<std::string> id, rx::Memo<RemotePlaylistInfo> info,
                                 rx::Memo<std::vector<Track>> tracks) {
    // Shared by Import and Update as their disabled state; it is also true while the tracks are
    // still loading, as the page's list is empty then.
    const auto empty = rx::create_memo([tracks] { return tracks.with([](const auto& t) { return t.empty(); }); });
    // The summary is read at the press, so the import uses the name and id shown at that moment
    // rather than those from when the row was built.
    const auto import = [info] { spawn_import_remote_playlist(info.get_untracked()); };
    // The first function is tracked and yields the id of the copy, if there is one; the second
    // builds the buttons from it. After a first import the new origin therefore turns Import into
    // Open and Update.
    return fw::ui::reactive_child<std::optional<std::string>>(
        [source_id, id] { return imported_playlist_id(source_id, id.get()); },
        [empty, import](const std::optional<std::string>& copy) -> fw::ui::Built {
            if (!copy)
                return kit::on_press(
                    labelled_button(kit::Icon::Download, fw::i18n::tr("playlists.import"), REMOTE_IMPORT_TEST_ID)
                        .disabled([empty] { return empty.get(); }),
                    import);
            std::vector<Element> row;
            // Keeps the id of the copy this row was built for; a different copy means a new row.
            row.push_back(kit::on_press(labelled_button(kit::Icon::Playlists, fw::i18n::tr("playlists.open_imported"),
                                                        REMOTE_OPEN_IMPORTED_TEST_ID),
                                        [id = *copy] { open_local_playlist(id); }));
            // Runs the same import as the first button; the coroutine finds the copy itself and
            // appends to it.
            row.push_back(icon_only_button({kit::ButtonVariant::Ghost, kit::ControlSize::Large, 34, kit::Icon::Download,
                                            16, "playlists.update_import", REMOTE_UPDATE_IMPORT_TEST_ID},
                                           import)
                              .disabled([empty] { return empty.get(); }));
            return row;
        });
}

}  // namespace tolvex::pages
