#pragma once
// The More sheet of the narrow layout: the eight pages that have no tab (Playlists, Recently played,
// Queue, Visualizer, DJ, Sources, Skins, Settings), in the sidebar's order, on a panel that rises from the
// bottom of the window. Pressing an entry navigates and closes the sheet; the sheet also closes on a
// swipe, on Escape and on a press on its backdrop, and reports that through `more_open`.
// Engine thread only; built once with the tab bar and dropped with it.

#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "shell/nav_entries.h"

namespace tolvex::shell {

inline constexpr const char* MORE_SHEET_CLASS = "more-sheet";

// The pages without a tab, in the sidebar's order.
inline constexpr auto MORE_ENTRIES = nav_entries_in<NarrowPlace::MoreSheet>();
static_assert(MORE_ENTRIES.size() == 8);

// The sheet, open while `more_open` holds.
[[nodiscard]] framework::ui::Child more_sheet(framework::reactive::Signal<bool> more_open);
// The sheet's content: the grabber and the eight entries on the popover-coloured panel.
[[nodiscard]] framework::ui::Element more_sheet_content(framework::reactive::Signal<bool> more_open);

[[nodiscard]] bool more_sheet_is_open(framework::reactive::Signal<bool> more_open);
// The sheet's open-change report.
void more_sheet_open_change(framework::reactive::Signal<bool> more_open, bool open);
// An entry's press: navigates to `route`, then closes the sheet.
void close_after_navigate(framework::reactive::Signal<bool> more_open, const Route& route);

}  // namespace tolvex::shell
