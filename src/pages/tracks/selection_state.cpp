/*
 * Makes the selection state and holds the steps that change its mode. The button and the escape
 * key both leave through leave_selection_mode, so the mode and the ids are reset together
 * whichever is used. Handlers capture copies of SelectionState, whose signals and cells refer to
 * the same values as the page's own.
 */
#include "pages/tracks/selection_state.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"

namespace tolvex::tracks {

namespace reactive = framework::reactive;

SelectionState create_selection_state() {
    SelectionState selection;
    selection.mode = reactive::create_signal(false);
    selection.selected = reactive::create_signal(RowIdSet{});
    selection.anchor = reactive::create_cell(std::optional<std::string>{});
    selection.entered_from_row = reactive::create_cell(false);
    return selection;
}

SelectionState selection_shortcuts(TrackListSource rows) {
    SelectionState selection = create_selection_state();
    // The keys are optional, the state is not: this early return hands back a working selection
    // that the button and the rows can still drive.
    if (!framework::ui::platform_takes_keyboard_shortcuts() ||
        framework::ui::WindowInput::around_current_owner() == nullptr)
        return selection;
    // Each key runs in a scope of its own that is dropped afterwards, so nothing it makes outlives it.
    framework::ui::on_key("mod+a", [selection, rows] {
        const reactive::Owner scope = reactive::create_child_owner();
        reactive::with_owner(scope, [&] {
            // One batch, so that nothing reacts to the mode being on while the old ids are still
            // in place.
            reactive::batch([&] {
                selection.mode.set(true);
                selection.selected.set(list_track_ids(rows));
            });
        });
        scope.dispose();
    });
    // Escape is the list's only while selection mode is on; otherwise it passes on (the now-playing page,
    // registered before its queue list, closes on it).
    framework::ui::on_key_or_pass("escape", [selection] {
        // Read at the key press and untracked, so one binding serves both states and need not be
        // added or removed as the mode changes.
        if (!selection.mode.get_untracked())
            return framework::ui::KeyOutcome::Passed;
        const reactive::Owner scope = reactive::create_child_owner();
        reactive::with_owner(scope, [&] { leave_selection_mode(selection); });
        scope.dispose();
        return framework::ui::KeyOutcome::Handled;
    });
    return selection;
}

void leave_selection_mode(const SelectionState& selection) {
    reactive::untrack([&] {
        // Without the batch, readers could run once with the mode off and the ids still selected.
        reactive::batch([&] {
            selection.mode.set(false);
            selection.selected.set({});
        });
    });
}

void toggle_selection_mode(const SelectionState& selection) {
    if (selection.mode.get_untracked())
        leave_selection_mode(selection);
    else
        selection.mode.set(true);
}

bool row_is_selected(const SelectionState& selection, const std::string& row_id) {
    if (!selection.mode.get())
        return false;
    // Reached only while the mode is on. With it off, a row has read the mode alone, so changes to
    // the selected ids do not run that row's readers again.
    return selection.selected.with([&row_id](const RowIdSet& ids) { return ids.contains(row_id); });
}

}  // namespace tolvex::tracks
