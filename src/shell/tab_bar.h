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

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace tolvex::shell {

inline constexpr const char* TAB_BAR_CLASS = "tab-bar";

inline constexpr std::array<NavEntry, 4> TAB_ENTRIES = {{
    {"nav.home", tolvex::kit::Icon::Home, RouteKind::Home},
    {"nav.search", tolvex::kit::Icon::Search, RouteKind::Search},
    {"nav.library", tolvex::kit::Icon::Library, RouteKind::Library},
    {"nav.radio", tolvex::kit::Icon::Radio, RouteKind::Radio},
}};

// The More sheet's routes, in the order the More tab tests them.
inline constexpr std::array<RouteKind, 8> MORE_ROUTES = {
    RouteKind::Playlists, RouteKind::History, RouteKind::Queue, RouteKind::Video,
    RouteKind::Dj,        RouteKind::Sources, RouteKind::Skins, RouteKind::Settings,
};

using LabelClosure = std::shared_ptr<const std::function<std::string()>>;
using CurrentClosure = std::shared_ptr<const std::function<bool()>>;

[[nodiscard]] framework::ui::Element tab_bar();
[[nodiscard]] framework::ui::Element tab_entry(tolvex::kit::Icon icon, LabelClosure label, CurrentClosure is_current,
                                               std::function<void()> press);
[[nodiscard]] framework::ui::Element route_tab(tolvex::kit::Icon icon, LabelClosure label, Route route);

[[nodiscard]] bool more_tab_is_current(framework::reactive::Signal<bool> more_open);
void open_more_sheet(framework::reactive::Signal<bool> more_open);

}  // namespace tolvex::shell
