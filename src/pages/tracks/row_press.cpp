/*
 * Turns presses on a track row into playback or into changes of the list's shared selection.
 * row_press chooses between the two from the modifier keys and the selection mode, then calls
 * play_row or edits the chosen ids and the anchor; the checkbox goes straight to
 * toggle_row_selection. A row keeps no selected flag of its own: handlers copy the shared set,
 * change the copy and store it back in one write, and the row's memo follows.
 */
#include "pages/tracks/row_press.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/ui.h"
#include "history/history_store.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "library/library_store.h"
#include "pages/tracks/row_actions.h"
#include "player/store/player_actions.h"
#include "remote/remote_store.h"

#include <algorithm>
#include <chrono>

namespace tolvex::tracks {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;
using Tag = TrackListKind::Tag;

namespace {

constexpr float CHECKBOX_PX = 18.0f;
constexpr float CHECK_PX = 13.0f;
constexpr float CHECKBOX_RADIUS_PX = 5.0f;
constexpr float CHECKBOX_TRANSITION_MS = 180.0f;
constexpr float UNCHECKED_SCALE = 0.6f;
constexpr std::chrono::milliseconds CHECKBOX_ENTRANCE{180};

// With duplicate ids the first one wins. None means the id is not in the list, which the caller
// must test before using the index.
std::optional<std::size_t> first_position(const std::vector<std::string>& ids, const std::string& id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - ids.begin());
}

}  // namespace

std::optional<PlayedFrom> origin_of(const TrackListKind& kind) {
    switch (kind.tag) {
        case Tag::Playlist: {
            // A playlist that is not found still gives an origin, with its id and an empty name.
            const auto playlist = library::find_playlist(kind.id);
            return PlayedFrom::playlist(kind.id, playlist ? playlist->name : std::string());
        }
        case Tag::Remote:
            return PlayedFrom::remote(kind.source, kind.id, remote::remote_origin_name(kind.source, kind.id));
        // Listed one by one instead of under a default, so the compiler can warn here when a tag
        // is added.
        case Tag::Library:
        case Tag::Search:
        case Tag::Queue:
        case Tag::History:
            break;
    }
    return std::nullopt;
}

void play_row(const RowState& row) {
    // Untracked as a whole, so that reads inside the helpers called below do not subscribe the
    // caller either.
    reactive::untrack([&] {
        const TrackListKind& kind = row.context->kind;
        switch (kind.tag) {
            case Tag::Queue:
                player::play_index(read_row_position(row));
                return;
            case Tag::Search:
            case Tag::History: {
                auto track = row.track.get_untracked();
                if (!track)
                    return;
                // The track goes to the player under its plain id. The history's current-row rule
                // depends on this, as it compares the row's id without suffix with the playing
                // track's id.
                play_track_now(history::strip_id_suffix(std::move(*track)));
                return;
            }
            case Tag::Library:
            case Tag::Playlist:
            case Tag::Remote:
                // The position is an index into the list handed over beside it, so both are read
                // together at the press.
                player::play_tracks(row.context->list.get_untracked(), read_row_position(row), origin_of(kind));
                return;
        }
    });
}

void row_press(const RowState& row, const fw::ui::PressEvent& event) {
    reactive::untrack([&] {
        const SelectionState& selection = row.context->selection;
        const auto& keys = event.modifiers;
        // Tested first, so the system key selects whatever other keys are held. If the mode is on
        // already, entered_from_row keeps its value.
        if (keys.meta) {
            if (!selection.mode.get_untracked()) {
                // Set before the mode, so code that reacts to the mode change finds it already
                // true.
                selection.entered_from_row.set(true);
                selection.mode.set(true);
            }
        } else if (selection.mode.get_untracked()) {
            // A selection press.
        } else if (keys.ctrl || keys.shift) {
            selection.entered_from_row.set(true);
            selection.mode.set(true);
        } else {
            // The second press of a double press finds its row already started by the first; playing
            // it again would only restart it from the beginning.
            if (event.click_count < 2)
                play_row(row);
            // A plain press leaves the chosen rows and the anchor untouched.
            return;
        }

        const std::string id = read_row_track_id(row);
        // This get() does not subscribe, because the whole handler runs under untrack.
        const auto anchor = selection.anchor.get();
        const std::optional<std::string> range_start = keys.shift ? anchor : std::nullopt;
        RowIdSet chosen = selection.selected.get_untracked();
        if (!range_start) {
            // erase returns how many ids it removed: 0 means the row was not chosen, so it is
            // added.
            if (chosen.erase(id) == 0)
                chosen.insert(id);
        } else {
            const auto ids = list_ids_in_order(row.context->list);
            // The anchor is stored as an id, so its place is looked up in the list's present
            // order. If either end is gone, no range is added.
            const auto j = first_position(ids, *range_start);
            const auto k = first_position(ids, id);
            if (j && k) {
                // Works in both directions and includes both ends: an anchor at 5 and a press at 2
                // add positions 2, 3, 4 and 5.
                for (std::size_t i = std::min(*j, *k); i <= std::max(*j, *k); ++i)
                    chosen.insert(ids[i]);
            }
        }
        selection.selected.set(std::move(chosen));
        // Shift keeps the anchor, so further ranges start from the same row: with the anchor at 3,
        // Shift presses at 7 and then at 5 both count from 3, and 3 to 7 stay chosen.
        if (!keys.shift)
            selection.anchor.set(id);
    });
}

// Ignores modifier keys and leaves the selection mode as it is. It moves the anchor, so a later
// Shift press ranges from this row.
void toggle_row_selection(const RowState& row) {
    reactive::untrack([&] {
        const SelectionState& selection = row.context->selection;
        const std::string id = read_row_track_id(row);
        RowIdSet chosen = selection.selected.get_untracked();
        if (chosen.erase(id) == 0)
            chosen.insert(id);
        selection.selected.set(std::move(chosen));
        selection.anchor.set(id);
    });
}

Element selection_toggle(const RowState& row) {
    const auto selected = row.is_selected;
    // The tick stays in the tree while unselected, at opacity 0 and scale 0.6, so it can animate
    // both in and out.
    Element check = kit::icon_element(kit::Icon::Check, CHECK_PX)
                        .style(style()
                                   .colour(token("primary-foreground"))
                                   .transition(kit::entrance_transition("all", CHECKBOX_TRANSITION_MS))
                                   .opacity([selected] { return selected.get() ? 1.0f : 0.0f; })
                                   .scale([selected] { return selected.get() ? 1.0f : UNCHECKED_SCALE; }));
    Element box =
        fw::ui::box(style()
                        .size(CHECKBOX_PX, CHECKBOX_PX)
                        .shrink(0)
                        .radius(CHECKBOX_RADIUS_PX)
                        .border_width(1.0f)
                        .center()
                        .transition(kit::entrance_transition("all", CHECKBOX_TRANSITION_MS))
                        .border_colour([selected] { return selected.get() ? token("primary") : token("input"); })
                        .background([selected] { return selected.get() ? token("primary") : token("background"); }))
            .test_id("row-checkbox")
            .role(fw::ui::Role::Checkbox)
            .label(fw::i18n::tr("select.select"))
            .selected([selected] { return selected.get(); })
            .child(check);
    // The row is captured by value, since the handler outlives the reference passed in.
    box = kit::on_press(box, [row] { toggle_row_selection(row); });
    kit::play_entrance(box, {.duration = CHECKBOX_ENTRANCE, .from_x = -8.0f});
    return box;
}

}  // namespace tolvex::tracks
