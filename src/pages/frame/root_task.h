#pragma once
// Where the pages start work that must outlive them (a search, a playlist load, an import): under the
// root component's scope, so leaving the page does not stop it; without a live root (a page built alone
// in a test) under the runtime's root owner, which lives as long as the engine thread.
// Engine thread only.

#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"

#include <utility>

namespace tolvex::pages {

[[nodiscard]] framework::reactive::Owner root_task_owner();

// spawn_local under root_task_owner().
template <class F>
void spawn_root_task(F&& factory) {
    (void)framework::tasks::spawn_local(std::forward<F>(factory), root_task_owner());
}

}  // namespace tolvex::pages
