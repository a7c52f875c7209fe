/*
 * Lays out the action bar as one row: the count group first, then buttons chosen by the list's
 * kind. BarState carries the shared context and two memos, the number of selected rows shown and
 * whether the window is narrow, and the parts read these in closures, so labels, padding and
 * disabled looks change in place. A press passes the button's own count check and then calls an
 * action with the context. Which buttons exist is settled once, when the bar is built.
 */
#include "pages/tracks/selection_bar.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "pages/tracks/add_to_entries.h"
#include "pages/tracks/selection_actions.h"
#include "pages/tracks/selection_count.h"

#include <chrono>
#include <cstdint>

namespace tolvex::tracks {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;
using Tag = TrackListKind::Tag;

namespace {

constexpr float BUTTON_ICON_PX = 14.0f;
constexpr float BUTTON_PADDING_X_PX = 10.0f;
// The least width of a bar button. It holds a button open once its padding is 0 and its label
// hidden, when the 14 px icon alone would set the width.
constexpr float ICON_BUTTON_PX = 34.0f;
// For the menu trigger, which is dimmed rather than disabled at a count of 0.
constexpr float DIMMED_OPACITY = 0.45f;
constexpr std::chrono::milliseconds ENTRANCE{240};

// What the parts of one bar share. Both memos are made once in selection_bar and copied into the
// closures, so the buttons read one count instead of each walking the list.
struct BarState {
    SharedTrackListContext context;
    reactive::Memo<std::size_t> count;
    reactive::Memo<bool> compact;
};

// Without a window around the current owner the answer is false and the bar takes its wide form.
// The comparison is strict: a window 760 px wide keeps the labels, one of 759 px loses them.
bool window_is_compact() {
    fw::ui::WindowInput* input = fw::ui::WindowInput::around_current_owner();
    return input && input->window().viewport().width < COMPACT_BAR_WINDOW_PX;
}

// A bar button's label: shown unless the bar is compact, or never (an icon-only button).
enum class BarLabel : std::uint8_t { UnlessCompact, Never };

// Makes the text element in every case and only switches its display, so crossing the width limit
// needs no new elements.
Element label_text(std::string label, const BarState& bar, BarLabel shown) {
    const auto compact = bar.compact;
    const bool always_hidden = shown == BarLabel::Never;
    return kit::text_element(std::move(label))
        .style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line().display_none([compact, always_hidden] {
            // For a label that is never shown, `||` stops before compact.get(), so that label does
            // not subscribe to the window's width.
            return always_hidden || compact.get();
        }));
}

// A bar button: the look, the icon, the label (or none), disabled while nothing is selected; the action
// runs only when something is.
Element bar_button(const BarState& bar, kit::ButtonVariant variant, kit::Icon icon, const char* key, BarLabel shown,
                   std::function<void(const TrackListContext&)> action) {
    const bool icon_only = shown == BarLabel::Never;
    const auto count = bar.count;
    const auto compact = bar.compact;
    // Translated once, while the bar is built, and used for both the accessible name and the
    // visible text.
    std::string label = tr(key);
    Element button = kit::button_style(variant, kit::ControlSize::Medium, kit::ControlShape::Rounded)
                         .style(style()
                                    .shrink(0)
                                    .padding_x([compact, icon_only] {
                                        // The conditional binds more loosely than `||`, so either
                                        // reason alone gives 0; only a labelled button in a wide
                                        // window gets the 10 px.
                                        return icon_only || compact.get() ? 0.0f : BUTTON_PADDING_X_PX;
                                    })
                                    .min_width(ICON_BUTTON_PX))
                         .test_id(std::string("bar-") + key)
                         .label(label)
                         .disabled([count] { return count.get() == 0; })
                         .child(kit::icon_element(icon, BUTTON_ICON_PX))
                         .child(label_text(label, bar, shown));
    // Copied for the press handler, because `bar` is a local of selection_bar and is gone by the
    // time of a press.
    const SharedTrackListContext context = bar.context;
    return kit::on_press(button, [context, count, action = std::move(action)] {
        if (count.get_untracked() > 0)
            action(*context);
    });
}

// Built apart from bar_button because its press opens a menu through present_menu instead of
// running an action on the context. The sizes, padding rule and label are the same as there, so a
// change to one look belongs in both.
Element add_to_playlist_menu(const BarState& bar) {
    const auto count = bar.count;
    std::string label = tr("select.add_to_playlist");
    Element trigger =
        kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Medium, kit::ControlShape::Rounded)
            .style(style()
                       .shrink(0)
                       .padding_x([compact = bar.compact] { return compact.get() ? 0.0f : BUTTON_PADDING_X_PX; })
                       .min_width(ICON_BUTTON_PX)
                       .opacity([count] { return count.get() == 0 ? DIMMED_OPACITY : 1.0f; })
                       .hover(kit::scale_style(style(), 0.98f))
                       .pressed(kit::scale_style(style(), 0.96f)))
            .test_id("bar-select.add_to_playlist")
            .label(label)
            .child(kit::icon_element(kit::Icon::ListPlus, BUTTON_ICON_PX))
            .child(label_text(label, bar, BarLabel::UnlessCompact));
    return present_menu(trigger, selection_menu_content(bar.context));
}

// Grows into the row's free width, which pushes the buttons to the right end. The minimum width of
// 0 lets this group give way in a tight row, while the buttons keep their size through shrink(0).
Element count_group(const BarState& bar) {
    const auto count = bar.count;
    // The checkbox reads with its count as one control: closer than a row's parts, wider than its icons.
    return fw::ui::box(style().row().items_center().gap(10).flex(1, 1, 0).min_width(0))
        .child(select_all_checkbox(bar.context))
        .child(fw::ui::text([count] { return selection_count_text(count.get()); })
                   .style(style().font_size(kit::TEXT_LG_PX).font_weight(600).one_line())
                   .test_id("selection-count"));
}

}  // namespace

MenuContent selection_menu_content(const SharedTrackListContext& context) {
    // Builds the entries anew on each call, each time with a MenuOpening of its own.
    return [context]() -> std::vector<fw::ui::Child> {
        const auto opening = std::make_shared<remote::MenuOpening>();
        // Collects only when an entry calls it, so an entry acts on the tracks selected at that
        // moment, not on those selected when the content was built.
        const SelectedTracks selected = [context] {
            return collect_selected_tracks(context->selection, context->list);
        };
        std::vector<fw::ui::Child> content;
        content.push_back(selection_local_playlist_entries(selected, context->kind));
        content.push_back(selection_source_playlist_entries(selected, opening, context->kind));
        content.emplace_back(menu_separator());
        content.emplace_back(
            menu_item(kit::Icon::Plus, tr("playlists.new"), [context] { new_playlist_from_selection(*context); }));
        return content;
    };
}

Element selection_bar(const SharedTrackListContext& context) {
    // The width test sits in a memo so that its readers update only when the answer flips. A
    // resize from 900 to 800 px changes nothing for them; one from 800 to 700 px does.
    BarState bar{context, selected_count(*context), reactive::create_memo([] { return window_is_compact(); })};
    const TrackListKind& kind = context->kind;

    Element row = fw::ui::box(style()
                                  .row()
                                  .items_center()
                                  .gap(kit::SPACE_XS_PX)
                                  .shrink(0)
                                  .height(SELECTION_BAR_HEIGHT_PX)
                                  .margin_x(16)
                                  .margin_top(SELECTION_BAR_MARGIN_TOP_PX)
                                  .margin_bottom(SELECTION_BAR_MARGIN_BOTTOM_PX)
                                  .padding_y(6)
                                  .padding_left(10)
                                  .padding_right(6)
                                  .radius(fw::ui::RadiusValue::theme("radius", 12))
                                  .background(token("card"))
                                  .border(1, token("border"))
                                  .shadow_preset("sm"))
                      .test_id("selection-bar")
                      .child(count_group(bar))
                      .child(bar_button(bar, kit::ButtonVariant::Ghost, kit::Icon::Play, "player.play",
                                        BarLabel::UnlessCompact, play_selection))
                      .child(bar_button(bar, kit::ButtonVariant::Ghost, kit::Icon::Queue, "tracks.add_to_queue",
                                        BarLabel::UnlessCompact, queue_selection))
                      .child(add_to_playlist_menu(bar));
    // child adds to `row` itself, so the order of these statements is the order on screen: the
    // move buttons come after the menu and before the last button.
    if (kind.is_reorderable()) {
        row.child(bar_button(bar, kit::ButtonVariant::Ghost, kit::Icon::ChevronUp, "tracks.move_up", BarLabel::Never,
                             [](const TrackListContext& c) { move_selection(c, -1); }));
        row.child(bar_button(bar, kit::ButtonVariant::Ghost, kit::Icon::ChevronDown, "tracks.move_down",
                             BarLabel::Never, [](const TrackListContext& c) { move_selection(c, +1); }));
    }
    // The history needs a save action of its own, since remove_selected_tracks deletes plays on
    // this kind.
    if (kind.is(Tag::History))
        row.child(bar_button(bar, kit::ButtonVariant::Ghost, kit::Icon::Heart, "tracks.save_to_library",
                             BarLabel::UnlessCompact, save_selection_to_library));
    // Both branches run remove_selected_tracks, which chooses again by kind. removes_selection()
    // must therefore agree with the switch there: a kind that saves in the switch has to get the
    // heart here, or the button would do something other than its label says.
    if (kind.removes_selection())
        row.child(bar_button(bar, kit::ButtonVariant::Destructive, kit::Icon::Trash, "select.remove",
                             BarLabel::UnlessCompact, remove_selected_tracks));
    else
        row.child(bar_button(bar, kit::ButtonVariant::Ghost, kit::Icon::Heart, "tracks.save_to_library",
                             BarLabel::UnlessCompact, remove_selected_tracks));

    // The negative offset starts the row 6 px above its place, and it settles within 240 ms.
    kit::play_entrance(row, {.duration = ENTRANCE, .from_y = -6.0f});
    return row;
}

}  // namespace tolvex::tracks
