/*
 * Measures the selection against the rows the list shows and draws the select-all checkbox from
 * the result. count_selected walks the list, coverage_of compares that count with the list's size,
 * and memos run this again when the selection or the list changes. A press on the checkbox writes
 * the selection, and the new look comes back through the coverage memo, not from the press
 * handler.
 */
#include "pages/tracks/selection_count.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"

namespace tolvex::tracks {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;

namespace {

constexpr float BOX_PX = 18.0f;
constexpr float MARK_PX = 13.0f;
constexpr float BOX_RADIUS_PX = 5.0f;
constexpr float TRANSITION_MS = 180.0f;
// While hidden the 13 px mark is drawn at 7.8 px, so it grows as it fades in.
constexpr float HIDDEN_MARK_SCALE = 0.6f;
// Wider than the 18 px box it centres, which leaves 5 px on either side that also take the press.
constexpr float CONTROL_PX = 28.0f;

}  // namespace

// Looks up each row's id in the set, so the cost follows the list's length. Rows a, b, a with a
// and x selected give 2: both rows of a count, and x has no row.
std::size_t count_selected(const TrackListSource& list, const RowIdSet& selected) {
    std::size_t count = 0;
    // Nothing selected is the common case, and a list of 200,000 tracks need not be walked for it (the
    // count is 0 whatever the list holds, so nothing of it is read).
    if (selected.empty())
        return 0;
    list.for_each([&](const Track& track) {
        if (selected.contains(track.id))
            ++count;
    });
    return count;
}

// Zero is tested first, so an empty list (0 of 0) is None and not All. Otherwise 3 of 5 is Some
// and 5 of 5 is All.
SelectionCoverage coverage_of(std::size_t selected_count, std::size_t list_size) {
    if (selected_count == 0)
        return SelectionCoverage::None;
    return selected_count == list_size ? SelectionCoverage::All : SelectionCoverage::Some;
}

// The memo captures copies of the list source and the signal, not the `context` reference. While
// nothing is selected it follows the selection alone, because count_selected returns before
// reading the list; the first selected id runs it again and subscribes it to the rows.
reactive::Memo<std::size_t> selected_count(const TrackListContext& context) {
    const TrackListSource list = context.list;
    const auto selected = context.selection.selected;
    return reactive::create_memo(
        [list, selected] { return selected.with([&](const RowIdSet& ids) { return count_selected(list, ids); }); });
}

// Reads the list's size even when nothing is selected, unlike selected_count.
SelectionCoverage selection_coverage(const TrackListContext& context) {
    return context.selection.selected.with(
        [&](const RowIdSet& ids) { return coverage_of(count_selected(context.list, ids), context.list.size()); });
}

std::string selection_count_text(std::size_t count) {
    return fw::i18n::tr_count("select.count", static_cast<std::int64_t>(count));
}

void toggle_select_all(const TrackListContext& context) {
    // selection_coverage makes tracked reads; untrack keeps a press from subscribing its caller to
    // them.
    reactive::untrack([&] {
        if (selection_coverage(context) != SelectionCoverage::None) {
            context.selection.selected.set({});
            return;
        }
        // Replaces the whole set. If only ids without a shown row were selected, coverage is None,
        // and this step drops them in favour of the shown rows.
        context.selection.selected.set(list_track_ids(context.list));
    });
}

Element select_all_checkbox(const SharedTrackListContext& context) {
    // One memo feeds every part of the look, which changes only when the coverage does: going from
    // 3 to 4 of 10 rows stays Some and redraws nothing.
    const auto coverage = reactive::create_memo([context] { return selection_coverage(*context); });
    const auto shown = [coverage] { return coverage.get() != SelectionCoverage::None; };
    Element mark =
        fw::ui::svg([coverage] {
            // None yields the check too, so a cleared box fades out with a check in it, even if it
            // held the bar before.
            return kit::icon_svg(coverage.get() == SelectionCoverage::Some ? kit::Icon::Minus : kit::Icon::Check);
        })
            .style(style()
                       .size(MARK_PX, MARK_PX)
                       .shrink(0)
                       .colour(token("primary-foreground"))
                       .transition(kit::entrance_transition("all", TRANSITION_MS))
                       .opacity([shown] { return shown() ? 1.0f : 0.0f; })
                       .scale([shown] { return shown() ? 1.0f : HIDDEN_MARK_SCALE; }))
            .test_id("select-all-mark");
    Element square = fw::ui::box(style()
                                     .size(BOX_PX, BOX_PX)
                                     .shrink(0)
                                     .radius(BOX_RADIUS_PX)
                                     .border_width(1.0f)
                                     .center()
                                     .transition(kit::entrance_transition("all", TRANSITION_MS))
                                     .border_colour([shown] { return shown() ? token("primary") : token("input"); })
                                     .background([shown] { return shown() ? token("primary") : token("background"); }))
                         .child(mark);
    // The role and state sit on the outer control, the part that is pressed. Only All reports as
    // selected; Some differs from None by its look alone.
    Element control = kit::base_control_style(kit::ControlSize::Small, kit::ControlShape::Rounded)
                          .style(style().width(CONTROL_PX).justify(fw::ui::layout::Justify::Center))
                          .test_id("select-all")
                          .role(fw::ui::Role::Checkbox)
                          .label(fw::i18n::tr("select.all"))
                          .selected([coverage] { return coverage.get() == SelectionCoverage::All; })
                          .child(square);
    return kit::on_press(control, [context] { toggle_select_all(*context); });
}

}  // namespace tolvex::tracks
