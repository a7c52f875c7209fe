#pragma once
// How much of a list is selected: the number of shown rows whose id is selected (a row listed twice
// counts twice; selected ids the list does not show do not count), whether none, some or all rows are,
// the bar's count text, and the select-all checkbox, which clears a partly or wholly selected list and
// selects every row of one with nothing selected.
// Engine thread only; the values follow the selection and the list.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "pages/tracks/track_list.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvex::tracks {

enum class SelectionCoverage : std::uint8_t { None = 0, Some = 1, All = 2 };

[[nodiscard]] std::size_t count_selected(const TrackListSource& list, const RowIdSet& selected);
[[nodiscard]] SelectionCoverage coverage_of(std::size_t selected_count, std::size_t list_size);

// Tracked reads of the list and the selection.
[[nodiscard]] framework::reactive::Memo<std::size_t> selected_count(const TrackListContext& context);
[[nodiscard]] SelectionCoverage selection_coverage(const TrackListContext& context);

// "%{count} selected" ("1 selected" for one).
[[nodiscard]] std::string selection_count_text(std::size_t count);

// Some or all selected: clear. None: select every row of the list as it is now.
void toggle_select_all(const TrackListContext& context);

// The checkbox: a box in "primary" with a check (all) or a bar (some) while anything is selected.
[[nodiscard]] framework::ui::Element select_all_checkbox(const SharedTrackListContext& context);

}  // namespace tolvex::tracks
