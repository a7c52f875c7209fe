/*
 * Holds the shown route and the back and forward lists in two per-thread signals and carries out
 * the moves between them. Each move takes an untracked copy of the history, edits the copy, stores
 * it whole and then hands the new route to set_route. Because those reads are untracked, code that
 * navigates does not subscribe to the stores it is about to write. init_shell_state has to run
 * first on the thread, since it fills the slots.
 */
#include "shell/navigation.h"

#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/thread_slot.h"
#include "shell/search_focus.h"
#include "shell/shell_flags.h"

#include <utility>

namespace tolvex::shell {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<reactive::Signal<Route>> ROUTE_SLOT(ROUTE_MISSING_MESSAGE);
const reactive::ThreadSlot<reactive::Signal<NavHistory>> HISTORY_SLOT(HISTORY_MISSING_MESSAGE);

void log_route(const Route& route) {
    // The level is checked first so that the route's text is not built when debug logging is off.
    if (framework::log::enabled(framework::log::Level::Debug, SHELL_LOG_TARGET))
        framework::log::debug(SHELL_LOG_TARGET, "route: " + route_text(route));
}

}  // namespace

void init_shell_state() {
    ROUTE_SLOT.set(reactive::create_signal(Route()));
    init_now_playing_flag();
    HISTORY_SLOT.set(reactive::create_signal(NavHistory{}));
    init_sidebar_opened_flag();
    init_search_focus_requests();
}

// Asks the slots with is_set, so it may be called before init_shell_state, when a get would stop
// with the missing message.
bool has_shell_state() {
    return ROUTE_SLOT.is_set() && HISTORY_SLOT.is_set();
}

reactive::Signal<Route> use_route_store() {
    return ROUTE_SLOT.get();
}
reactive::Signal<NavHistory> use_history_store() {
    return HISTORY_SLOT.get();
}

// Leaves the history alone; the caller has already stored it. Logging comes first because the next
// statement moves the route away.
void set_route(Route route) {
    log_route(route);
    use_route_store().set(std::move(route));
}

void navigate(Route route) {
    const auto route_store = use_route_store();
    Route current = route_store.get_untracked();
    if (route == current)
        return;
    const auto history_store = use_history_store();
    NavHistory history = history_store.get_untracked();
    history.back.push_back(std::move(current));
    // One push adds one route, so one erase is enough: 100 routes become 101, and dropping the
    // front brings them back to 100.
    if (history.back.size() > MAX_BACK_ROUTES)
        history.back.erase(history.back.begin());
    history.forward.clear();
    history_store.set(std::move(history));
    set_route(std::move(route));
}

// With `back` holding Home and Search while Queue is shown, this shows Search, leaves Home in
// `back` and puts Queue at the end of `forward`; go_forward then undoes exactly that.
void go_back() {
    const auto history_store = use_history_store();
    NavHistory history = history_store.get_untracked();
    if (history.back.empty())
        return;
    // The route is moved out before pop_back, which destroys the element it came from.
    Route target = std::move(history.back.back());
    history.back.pop_back();
    history.forward.push_back(use_route_store().get_untracked());
    history_store.set(std::move(history));
    set_route(std::move(target));
}

void go_forward() {
    const auto history_store = use_history_store();
    NavHistory history = history_store.get_untracked();
    if (history.forward.empty())
        return;
    Route target = std::move(history.forward.back());
    history.forward.pop_back();
    // No trim here: navigate emptied `forward` when it last pushed, so back + forward stays within 100.
    history.back.push_back(use_route_store().get_untracked());
    history_store.set(std::move(history));
    set_route(std::move(target));
}

Route read_route() {
    return use_route_store().get();
}

bool can_go_back() {
    return use_history_store().with([](const NavHistory& history) { return !history.back.empty(); });
}

bool can_go_forward() {
    return use_history_store().with([](const NavHistory& history) { return !history.forward.empty(); });
}

NavHistory read_history_untracked() {
    return use_history_store().get_untracked();
}

// The Playlists rule works one way: an entry for a RemotePlaylist route is not current while the
// Playlists page is shown. When such an entry matches the shown route, it and the Playlists entry
// are both current.
bool route_is_current(const Route& entry) {
    const Route current = read_route();
    if (entry == current)
        return true;
    return entry.kind() == RouteKind::Playlists && current.kind() == RouteKind::RemotePlaylist;
}

reactive::Memo<std::string> route_text_memo() {
    return reactive::create_memo([] { return route_text(read_route()); });
}

}  // namespace tolvex::shell
