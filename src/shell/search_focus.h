#pragma once
// The search shortcut's request that the search page's field take the keyboard focus: the shortcut is
// for typing, whether it opens the page or finds it shown already. Each request is taken once, by the
// search page that is shown when it comes or built just after it.
// Engine thread only. The root makes the request count (init_shell_state); before that a request does
// nothing and none is pending.

namespace tolvex::shell {

void init_search_focus_requests();
void request_search_focus();
// Tracked: true once for every request made since the last one taken.
[[nodiscard]] bool take_search_focus_request();

}  // namespace tolvex::shell
