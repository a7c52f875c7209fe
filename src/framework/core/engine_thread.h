#pragma once
// The engine thread: the one thread on which components, signals, stores and storage calls run.
// The reactive runtime marks its thread when it is installed; services that must stay on that
// thread call require_engine_thread() and stop the program with the runtime's fixed message otherwise.
// Any thread may ask; only the runtime marks and unmarks.

namespace framework::core {

inline constexpr const char* NO_RUNTIME_MESSAGE =
    "no reactive runtime: signals are used on the engine thread, while components run";

void mark_engine_thread(bool is_engine);
bool is_engine_thread();

// Stops with NO_RUNTIME_MESSAGE when the calling thread is not the engine thread.
void require_engine_thread();

}  // namespace framework::core
