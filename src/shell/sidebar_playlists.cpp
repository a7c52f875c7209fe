/*
 * Builds the playlist rows of the sidebar and the button that adds a playlist. The keyed list
 * reads the library, matches records to rows by id and hands each row a signal, so a renamed
 * playlist updates its row's text in place. Presses go the other way: a row navigates or switches
 * to its rename field, and the button creates a playlist in the library and navigates to it.
 * Whether labels show comes from the shared `collapsed` memo.
 */
#include "shell/sidebar_playlists.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/keyed_children.h"
#include "framework/ui/input/events.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "library/library_store.h"
#include "library/playlist_writers.h"
#include "shell/nav_entries.h"
#include "shell/navigation.h"
#include "shell/playlist_rename.h"

#include <utility>

namespace tolvex::shell {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::Style;

namespace {

constexpr float NEW_BUTTON_PX = 28.0f;
constexpr float NEW_BUTTON_ICON_PX = 14.0f;
constexpr float NEW_BUTTON_TOP_MARGIN_PX = 12.0f;

}  // namespace

// The keyed list uses this to decide whether a kept row gets the new record. A field left out here
// would leave the row's signal holding the old value when only that field changed, so a new field
// of Playlist needs a comparison too. The single number goes first and the two lists later, so
// many differing records are told apart before the lists are walked.
bool playlist_eq(const Playlist& a, const Playlist& b) {
    if (a.created_ms != b.created_ms)
        return false;
    if (a.id != b.id || a.name != b.name)
        return false;
    if (a.track_ids != b.track_ids)
        return false;
    if (a.tracks != b.tracks)
        return false;
    if (a.origin.has_value() != b.origin.has_value())
        return false;
    // Past the check above either both origins are set or neither is, so testing `a` alone is
    // enough before reading through both.
    return !a.origin || (a.origin->source == b.origin->source && a.origin->id == b.origin->id);
}

std::string playlist_key(const Playlist& playlist) {
    return playlist.id;
}

std::string playlist_row_test_id(const std::string& id) {
    return "playlist-" + id;
}

// Reading through `with` copies just the name, not the whole record with its track lists.
std::string playlist_row_name(reactive::Signal<Playlist> playlist) {
    return playlist.with([](const Playlist& record) { return record.name; });
}

Element playlist_row(reactive::Memo<bool> collapsed, reactive::Signal<Playlist> playlist) {
    // The id is the row's key, so the route cannot change under the row: read once, untracked.
    const Playlist record = library::clone_playlist(playlist.get_untracked());
    const Route route = Route::playlist(record.id);
    // Each row has its own flag, created under the row's owner, so opening the rename field in one
    // row leaves the others as they are.
    const auto renaming = reactive::create_signal(false);

    Element button = fw::ui::box(nav_button_style())
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .class_name(PLAYLIST_ROW_CLASS)
                         .test_id(playlist_row_test_id(record.id));
    // A plain press opens the page; the second press of a double press opens the rename field. Keyboard
    // activation counts as a plain press.
    const reactive::Owner row_owner = reactive::current_owner();
    button.on<fw::ui::PressEvent>([route, renaming, collapsed, row_owner](const fw::ui::PressEvent& event) {
        // A press may be delivered after the row's scope is gone, for instance when its playlist
        // was deleted, so the owner is checked before with_owner enters it again.
        if (!tolvex::kit::is_plain_press(event) || !row_owner.is_alive())
            return;
        reactive::with_owner(row_owner, [&] {
            // A double press arrives as two events: the first, with count 1, navigates, and the
            // second, with count 2, opens the field, so the rename happens on the playlist's own
            // page. While collapsed there is no place for the field, and the second press just
            // navigates to the same route again.
            if (event.click_count >= 2 && !collapsed.get_untracked())
                renaming.set(true);
            else
                navigate(route);
        });
    });
    button.selected([route] { return route_is_current(route); });
    button.label([playlist] { return playlist_row_name(playlist); });
    button.style(nav_entry_colors(route));
    button.child(tolvex::kit::icon_element(tolvex::kit::Icon::ListMusic, NAV_ICON_PX));
    // Expanded: the name, or the rename field while renaming; collapsed: the icon alone.
    button.child(fw::ui::show_when(
        [collapsed] { return show_sidebar_labels(collapsed); },
        [playlist, renaming, id = record.id] {
            // The zero basis and zero minimum width let this box shrink below the length of its
            // text, so a long name cannot push the row wider than the sidebar.
            return fw::ui::box(Style().row().items_center().flex(1, 1, fw::ui::Len(0)).min_width(0))
                .child(fw::ui::show_when(
                    [renaming] { return renaming.get(); },
                    [playlist, renaming, id] { return playlist_rename_field(id, playlist, renaming); },
                    [playlist] { return nav_entry_label([playlist] { return playlist_row_name(playlist); }); }));
        }));
    return button;
}

fw::ui::Child sidebar_playlists(reactive::Memo<bool> collapsed) {
    // The row builder receives the item's position as a second signal but ignores it, since
    // nothing in a row depends on its place in the list.
    return fw::ui::keyed<Playlist, std::string>(
        [] { return library::read_playlists(); }, playlist_key,
        [collapsed](reactive::Signal<Playlist> item, reactive::Signal<std::size_t>) {
            return playlist_row(collapsed, item);
        },
        reactive::Equality<Playlist>(playlist_eq));
}

void open_new_playlist() {
    // The name is translated once, at the press, and handed over as plain text. The returned id is
    // needed for the route, so the playlist has to be created before navigating.
    const std::string id = library::create_playlist(fw::i18n::tr("playlists.untitled"));
    navigate(Route::playlist(id));
}

Element new_playlist_button() {
    const std::string label = fw::i18n::tr("playlists.new");
    Element button = tolvex::kit::button_style(tolvex::kit::ButtonVariant::Ghost, tolvex::kit::ControlSize::Small,
                                               tolvex::kit::ControlShape::Pill)
                         .style(Style().width(NEW_BUTTON_PX).margin_top(NEW_BUTTON_TOP_MARGIN_PX).shrink(0))
                         .test_id(NEW_PLAYLIST_TEST_ID)
                         .label(label);
    button.child(tolvex::kit::icon_element(tolvex::kit::Icon::Plus, NEW_BUTTON_ICON_PX));
    return tolvex::kit::on_press(button, open_new_playlist);
}

}  // namespace tolvex::shell
