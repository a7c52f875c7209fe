#pragma once
// What the user hears of the store's health, each in a toast: a disk that takes no writes (the store keeps
// the changes in memory and tries again; told once, then again that changes are kept once a write
// succeeds; a single failed write is only logged), saved data that cannot be read this time, another copy
// of the program writing the same store, and a store file that was no plain file and was moved aside.
// Engine thread: the reports come from the storage's writer thread (or its opening) and are handed over.

namespace tolvex::persist {

// Starts telling; the root calls it once as it starts (a failed write is told only after its retry).
void watch_storage_health();
// Stops telling (the root's end).
void stop_watching_storage_health();

}  // namespace tolvex::persist
