#pragma once
// The tab bar of a narrow window (below 640 px), last in the shell's main column under the player bar:
// five equal tabs, Home, Search, Library and Radio, which navigate, and More, which opens the More sheet
// with the eight other pages. A tab is current (primary text and icon) while its route is shown; More is
// current while its sheet is open or one of the sheet's routes is shown (Playlists also for a playlist of
// a web source). `more_open` is made with the bar, so a rebuilt bar starts with the sheet closed.
// Engine thread only; built by the shell each time the window becomes narrow.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "shell/nav_entries.h"

#include <functional>
#include <memory>
#include <string>

namespace tolvex::shell {

inline constexpr const char* TAB_BAR_CLASS = "tab-bar";

// The pages with a tab of their own, in the sidebar's order; More follows them.
inline constexpr auto TAB_ENTRIES = nav_entries_in<NarrowPlace::Tab>();
static_assert(TAB_ENTRIES.size() == 4);

using LabelClosure = std::shared_ptr<const std::function<std::string()>>;
using CurrentClosure = std::shared_ptr<const std::function<bool()>>;

[[nodiscard]] framework::ui::Element tab_bar();
[[nodiscard]] framework::ui::Element tab_entry(tolvex::kit::Icon icon, LabelClosure label, CurrentClosure is_current,
                                               std::function<void()> press);
[[nodiscard]] framework::ui::Element route_tab(tolvex::kit::Icon icon, LabelClosure label, Route route);

[[nodiscard]] bool more_tab_is_current(framework::reactive::Signal<bool> more_open);
void open_more_sheet(framework::reactive::Signal<bool> more_open);

}  // namespace tolvex::shell
