#pragma once
// History sync: reads the web services' own play histories through the source plug-ins and merges them
// into the history. At most one fetch per source is in flight; an unforced sync skips a source whose
// last sync started less than two minutes ago (a failed one does not count); a forced sync (the history
// page's refresh) ignores that pause but never a fetch in flight. A failure is logged; only a forced
// one is also shown, as an error toast naming the service.
// Engine thread only; the fetches are local tasks of the root owner, merged one at a time as they end.

#include "plugins/source/catalogue_types.h"

#include <cstdint>

namespace tolvex::history {

// One play as a source reports it (the plug-in interface's record).
using plugins::HistoryItem;

inline constexpr std::uint64_t SYNC_PAUSE_MS = 120'000;

// Paced: skips a source synced in the last two minutes. Forced (the history page's refresh): ignores that
// pause, and a failure is also shown as a toast.
enum class SyncMode : std::uint8_t { Paced, Forced };

// Starts a sync for every source that needs one and returns at once.
void sync_history(SyncMode mode);

}  // namespace tolvex::history
