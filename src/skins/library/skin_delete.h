#pragma once
// Deleting an installed skin (the skins page's confirmed delete): the file goes first; when that fails
// the error toast says why and nothing else changes. Otherwise a loaded copy of it is unloaded (the
// program goes back to its own player and forgets `active_skin`), its preview and, for a modern skin,
// its scripts' stored values ("wal-store-" and the stored name) are dropped, the list is refreshed, and
// an info toast says "Deleted".
// Local task on the engine thread; the file removal and the refresh's reads run on the blocking pool.

#include "framework/tasks/task.h"

#include <string>

namespace tolvex::skins {

inline constexpr const char* SCRIPT_STORE_KEY_PREFIX = "wal-store-";

[[nodiscard]] framework::tasks::Task<> delete_skin_task(std::string file, std::string name);

}  // namespace tolvex::skins
