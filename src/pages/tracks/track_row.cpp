/*
 * Builds the element for one slot of the virtual list. make_row_state turns the context and the
 * slot into the row's state, and the cells, the style conditions and the press handler all work
 * from that one value. What can change while the row lives (selection mode, wide window, current,
 * selected, moving) is read through closures, while what depends on the list's kind is decided
 * once during the build. Children are added in display order, then the press, the drag offset and
 * the entrance are attached.
 */
#include "pages/tracks/track_row.h"

#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/motion_helpers.h"
#include "pages/tracks/drag_handle.h"
#include "pages/tracks/row_cells.h"
#include "pages/tracks/row_menu.h"
#include "pages/tracks/row_press.h"
#include "pages/tracks/row_state.h"
#include "pages/tracks/row_values.h"

#include <chrono>

namespace tolvex::tracks {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;

namespace {

constexpr float ROW_HEIGHT_PX = 54.0f;  // + 1 px margin above and below: the list's 56 px
constexpr float ROW_GAP_PX = kit::SPACE_LG_PX;
constexpr float ROW_PADDING_X_PX = 12.0f;
constexpr float ROW_MARGIN_X_PX = 12.0f;
// Height and both margins must add up to order::TRACK_ROW_HEIGHT_PX (54 + 2 * 1 = 56), the fixed
// row height the virtual list is given; change them together.
constexpr float ROW_MARGIN_Y_PX = 1.0f;
constexpr float SELECTED_TINT_ALPHA = 0.16f;
constexpr float LIFTED_SCALE = 1.02f;
constexpr int LIFTED_Z_INDEX = 10;
constexpr float BACKGROUND_FADE_MS = 120.0f;
constexpr std::chrono::milliseconds ROW_ENTRANCE{360};
constexpr std::chrono::milliseconds ROW_ENTRANCE_STAGGER{40};

// Each row waits 40 ms longer than the one above it: position 0 starts at once, position 3 after
// 120 ms, and position 11, the last to move, after 440 ms, ending at 800 ms. From position 12 on,
// or when the list only narrowed, the row gets no entrance at all.
void play_entrance(Element& row, std::size_t position, bool narrowed) {
    if (position >= ANIMATED_ROWS || narrowed)
        return;
    kit::play_entrance(
        row, {.duration = ROW_ENTRANCE, .delay = ROW_ENTRANCE_STAGGER * static_cast<int>(position), .from_y = 6.0f});
}

}  // namespace

Element track_row(const SharedTrackListContext& context, const fw::ui::VirtualRow& slot) {
    const RowState row = make_row_state(context, slot);
    // A reference into the context, used only during this call. The closures below outlive the
    // call, so they capture copies of the row state and handles instead.
    const TrackListKind& kind = context->kind;
    const auto track = row.track;
    const auto is_current = row.is_current;
    const auto is_selected = row.is_selected;
    const auto is_moving = row.is_moving;
    const auto label = fw::reactive::create_memo([track] { return row_label_text(track.get()); });

    Element element =
        fw::ui::box(
            style()
                .row()
                .items_center()
                .gap(ROW_GAP_PX)
                .padding_x(ROW_PADDING_X_PX)
                .margin_x(ROW_MARGIN_X_PX)
                .margin_y(ROW_MARGIN_Y_PX)
                .height(ROW_HEIGHT_PX)
                .radius(fw::ui::RadiusValue::theme("radius-sm", 8))
                .cursor(fw::ui::Cursor::Pointer)
                .transition(kit::entrance_transition("background-color", BACKGROUND_FADE_MS))
                .hover(style().background(token("hover", "accent")))
                .focus_visible(style().outline(2, token("ring")))
                .when([is_current] { return is_current.get(); }, style().background(token("accent")))
                .when([is_selected] { return is_selected.get(); },
                      style().background(token("primary").alpha(SELECTED_TINT_ALPHA)))
                .when(
                    [is_moving] { return is_moving.get(); },
                    style().background(token("card")).shadow_preset("xl").z_index(LIFTED_Z_INDEX).scale(LIFTED_SCALE)))
            .class_name("track-row")
            .group()
            .focusable()
            .label([label] { return label.get(); })
            .selected([is_selected] { return is_selected.get(); });

    const auto mode = context->selection.mode;
    element.child(fw::ui::show_when([mode] { return mode.get(); }, [row] { return selection_toggle(row); }))
        .child(artwork_cell(row))
        .child(text_column(row));
    const auto wide = context->wide;
    // The flag may be an empty function, and calling one would throw, so it is tested first;
    // without a flag the album stays hidden.
    element.child(fw::ui::show_when([wide] { return wide && wide(); }, [row] { return album_cell(row); }));
    // A plain condition is enough here, unlike show_when above: the rows see the context as const,
    // so the kind stays the same for the row's life.
    if (kind.is(TrackListKind::Tag::History))
        element.child(play_time_cell(row));
    element.child(source_badge(row)).child(duration_cell(row)).child(track_row_menu(row.track, context));
    if (kind.is_reorderable())
        element.child(drag_handle(row));

    element.on<fw::ui::PressEvent>([row](const fw::ui::PressEvent& event) { row_press(row, event); });
    // Vertical movement is bound to row.offset, apart from the style, whose transition names only
    // the background colour.
    element.animated(fw::ui::AnimatedProperty::TranslateY, row.offset);
    row_drag_offset(row);
    // The flag is a plain bool read once, now. The list's keys callback has already set it for
    // this change of rows: going from keys 1, 2, 3 to 1, 3 sets it, so a row built then appears at
    // once. A later change of the flag does not touch a row already built.
    play_entrance(element, read_row_position(row), *context->narrowed);
    return element;
}

}  // namespace tolvex::tracks
