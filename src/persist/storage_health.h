#pragma once
// What the user hears of a disk that takes no writes: the storage's writer keeps the changes in memory and
// tries again, and the user is told once, in an error toast, that changes cannot be kept for now, then in
// a toast that they are kept again once a write succeeds. A single failed write is only logged.
// Engine thread: the reports come from the storage's writer thread and are handed over to it.

namespace tolvex::persist {

// Starts telling; the root calls it once as it starts (a failed write is told only after its retry).
void watch_storage_health();
// Stops telling (the root's end).
void stop_watching_storage_health();

}  // namespace tolvex::persist
