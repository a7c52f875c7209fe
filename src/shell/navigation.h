#pragma once
// Navigation: the route store (the page shown) and the history store (the routes left behind), with the
// three moves. navigate goes to a route: the shown route joins the end of `back` (which keeps at most
// MAX_BACK_ROUTES, dropping the oldest) and `forward` is emptied; a route equal to the shown one changes
// nothing, not even `forward`. go_back and go_forward move one route between the lists. Every move
// writes the history before the route, so whoever follows the route already sees the new lists.
// Invariants: back.size() <= 100; back.size() + forward.size() <= 100 (navigate empties forward, the
// other moves only carry one route from one list to the other).
// Engine thread only. The root creates the stores (init_shell_state); before that a read of the route
// stops with "the shell makes the route" and of the history with "the shell makes the history".

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "shell/route.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tolvex::shell {

inline constexpr const char* ROUTE_MISSING_MESSAGE = "the shell makes the route";
inline constexpr const char* HISTORY_MISSING_MESSAGE = "the shell makes the history";
inline constexpr std::size_t MAX_BACK_ROUTES = 100;
// The shell's log target; route changes are logged there at debug level.
inline constexpr const char* SHELL_LOG_TARGET = "kyv_app_tolvex::shell";

struct NavHistory {
    std::vector<Route> back;     // left by navigate and go_forward, oldest first
    std::vector<Route> forward;  // left by go_back, the most recently left last

    friend bool operator==(const NavHistory&, const NavHistory&) = default;
};

// Creates the shell's per-thread values under the current owner, in this order: the route (Home), the
// now-playing flag (false), the history (both lists empty) and the flag of a sidebar opened by hand
// (false). The root component calls it once, after the backdrops and before its background tasks.
void init_shell_state();
// Whether the root has made the stores on this thread.
[[nodiscard]] bool has_shell_state();

[[nodiscard]] framework::reactive::Signal<Route> use_route_store();
[[nodiscard]] framework::reactive::Signal<NavHistory> use_history_store();

void navigate(Route route);
void go_back();
void go_forward();

// Tracked reads.
[[nodiscard]] Route read_route();
[[nodiscard]] bool can_go_back();
[[nodiscard]] bool can_go_forward();
// Untracked read of the history (tests and the top bar's dumps).
[[nodiscard]] NavHistory read_history_untracked();

// Replaces the shown route; only the three moves use it.
void set_route(Route route);

// Whether the entry of `entry` (a sidebar entry, a playlist row, a tab) is the current one: the shown
// route equals it, or it is Playlists while a playlist of a web source is shown. Tracked.
[[nodiscard]] bool route_is_current(const Route& entry);

// A memo of the shown route's text form, compared as text: it changes exactly when the page changes.
[[nodiscard]] framework::reactive::Memo<std::string> route_text_memo();

}  // namespace tolvex::shell
