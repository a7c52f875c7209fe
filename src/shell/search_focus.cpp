/*
 * Counts search focus requests in a signal and remembers the count last taken; a request is
 * pending while the two differ.
 */
#include "shell/search_focus.h"

#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"

#include <cstdint>

namespace tolvex::shell {

namespace reactive = framework::reactive;

namespace {

struct SearchFocusRequests {
    reactive::Signal<std::uint64_t> made;
    std::uint64_t taken = 0;
};

// Every reader checks try_get(): the message is never shown.
const reactive::ThreadSlot<SearchFocusRequests> REQUESTS_SLOT("the root makes the search focus requests");

}  // namespace

void init_search_focus_requests() {
    REQUESTS_SLOT.set(SearchFocusRequests{reactive::create_signal(std::uint64_t{0})});
}

void request_search_focus() {
    // The untracked read keeps a caller from subscribing to the count it is raising.
    if (SearchFocusRequests* requests = REQUESTS_SLOT.try_get())
        requests->made.set(requests->made.get_untracked() + 1);
}

bool take_search_focus_request() {
    SearchFocusRequests* requests = REQUESTS_SLOT.try_get();
    if (!requests)
        return false;
    // Read before the comparison, so a caller that gets false is still subscribed. Requests merge:
    // with made at 3 and taken at 1, one call returns true and the next false.
    const std::uint64_t made = requests->made.get();
    if (made == requests->taken)
        return false;
    requests->taken = made;
    return true;
}

}  // namespace tolvex::shell
