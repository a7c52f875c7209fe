/*
 * Assembles the bar as one row of three groups, built once. Two window-size memos, narrow and
 * wide, are created at the top and passed to the groups, whose conditional children come and go
 * with them. At 700 px both are false: shuffle, repeat and the two right-hand buttons show, the
 * volume and the seek row do not, and the progress line is drawn.
 */
#include "pages/player_bar/player_bar.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/motion_helpers.h"
#include "pages/player_bar/responsive_values.h"
#include "pages/player_bar/seek_values.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float CENTRE_GAP_PX = kit::SPACE_XS_PX;
// Caps the growth of the centre group. If 1400 px were left for the centre and right groups, equal
// shares would be 700 each; the centre stops at 620 and the right group takes 780.
constexpr float CENTRE_MAX_WIDTH_PX = 620.0f;
constexpr float TRANSPORT_GAP_PX = kit::SPACE_MD_PX;
constexpr float RIGHT_GAP_PX = kit::SPACE_MD_PX;
constexpr float PROGRESS_HEIGHT_PX = 2.0f;
constexpr float ENTRY_RISE_PX = 16.0f;
constexpr auto ENTRY_DURATION = std::chrono::milliseconds(360);

// Shuffle and repeat are wrapped in a condition, while the three middle buttons are unconditional
// and so remain at any width.
Element transport_row(reactive::Memo<bool> narrow) {
    // Takes a plain function pointer, so only builders without parameters fit. The inner lambdas
    // copy the memo and the pointer, because they run after this function has returned.
    auto unless_narrow = [narrow](Element (*build)()) {
        return fw::ui::show_when([narrow] { return !narrow.get(); }, [build] { return fw::ui::Built(build()); });
    };
    return fw::ui::box(style().row().items_center().justify(fw::ui::layout::Justify::Center).gap(TRANSPORT_GAP_PX))
        .child(unless_narrow(&shuffle_toggle))
        .child(previous_button(fw::i18n::tr("player.previous")))
        .child(play_pause_button(BAR_PLAY_PAUSE_PX))
        .child(next_button(fw::i18n::tr("player.next")))
        .child(unless_narrow(&repeat_button));
}

Element centre_column(const WindowSizeFlags& flags) {
    // Copied out of the reference so that the closure below holds its own memo; the flags object
    // is a local of player_bar() and is gone by the time the condition runs again.
    const reactive::Memo<bool> wide = flags.wide;
    return fw::ui::box(style()
                           .column()
                           .items_center()
                           .justify(fw::ui::layout::Justify::Center)
                           .gap(CENTRE_GAP_PX)
                           .max_width(CENTRE_MAX_WIDTH_PX)
                           .min_width(0)
                           .extend(group_flex(flags.narrow)))
        .test_id(BAR_CENTRE_ID)
        .child(transport_row(flags.narrow))
        .child(fw::ui::show_when([wide] { return wide.get(); }, [] { return fw::ui::Built(seek_row()); }));
}

// Each child has its own condition, so a narrow window leaves this group empty. The memos are
// copied for the closures as in the centre column.
Element right_row(const WindowSizeFlags& flags) {
    const reactive::Memo<bool> narrow = flags.narrow;
    const reactive::Memo<bool> wide = flags.wide;
    return fw::ui::box(style()
                           .row()
                           .items_center()
                           .justify(fw::ui::layout::Justify::FlexEnd)
                           .gap(RIGHT_GAP_PX)
                           .min_width(0)
                           .extend(group_flex(flags.narrow)))
        .test_id(BAR_RIGHT_ID)
        .child(fw::ui::show_when([wide] { return wide.get(); },
                                 [] { return fw::ui::Built(volume_control(BAR_VOLUME_WIDTH_PX)); }))
        .child(fw::ui::show_when([narrow] { return !narrow.get(); },
                                 [] { return fw::ui::Built(classic_player_switch()); }))
        .child(fw::ui::show_when([narrow] { return !narrow.get(); },
                                 [] { return fw::ui::Built(open_now_playing_button()); }));
}

}  // namespace

Element bar_progress_line() {
    // Absolute placement takes the line out of the row, so it uses up neither width nor gap
    // between the groups. The width is a binding: a fraction of 0.25 gives 25 percent of the bar,
    // and a moving position updates the style without rebuilding the element.
    return fw::ui::box(style()
                           .absolute()
                           .top(0)
                           .left(0)
                           .height(PROGRESS_HEIGHT_PX)
                           .width([] { return fw::ui::Len(fw::ui::percent(playing_progress_fraction() * 100.0f)); })
                           .background(fw::ui::token("primary")))
        .test_id(PROGRESS_LINE_ID);
}

Element player_bar() {
    // Both stores must exist before anything is built (their own fixed stops otherwise).
    (void)player::use_player();
    (void)settings::use_settings_ctx();
    // Created once here so that all groups switch on the same pair of flags.
    const WindowSizeFlags flags = create_window_size_flags();
    const reactive::Memo<bool> narrow = flags.narrow;
    const reactive::Memo<bool> wide = flags.wide;

    // Height, padding and gap are passed as functions, so crossing the narrow limit restyles the
    // existing bar, for example from 88 to 72 px high, and the groups stay in place.
    return fw::ui::box(style()
                           .row()
                           .items_center()
                           .shrink(0)
                           .height([narrow] { return fw::ui::Len(bar_height(narrow.get())); })
                           .padding_x([narrow] { return fw::ui::Len(bar_padding(narrow.get())); })
                           .gap([narrow] { return fw::ui::Len(bar_gap(narrow.get())); })
                           .background(bar_background())
                           .colour(fw::ui::token("player-foreground", "foreground"))
                           .border_top(1.0f, fw::ui::token("border")))
        .test_id(PLAYER_BAR_ID)
        .motion(kit::entrance_motion({.duration = ENTRY_DURATION, .from_y = ENTRY_RISE_PX}))
        .child(track_button(flags))
        .child(centre_column(flags))
        .child(right_row(flags))
        .child(fw::ui::show_when([wide] { return !wide.get(); }, [] { return fw::ui::Built(bar_progress_line()); }));
}

}  // namespace tolvex::pages
