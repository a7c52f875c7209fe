#pragma once
// The stream threads of the whole process. Every stream thread is started here and stays listed
// until it has been joined: a thread that was told to stop is joined by whoever next passes by once it
// has finished (so unloading never waits for the network), and at the end of the process every thread
// still listed is stopped and joined before SDL or FFmpeg go away.
// Any thread; one lock guards the list, never held while joining a thread that has not finished.

#include <cstddef>
#include <functional>

namespace tolvex::audio {

// Starts `body` on a new thread named `name`; `stop` is called to end it early (unload or exit).
// False when the system cannot start a thread.
[[nodiscard]] bool start_stream_thread(const char* name, std::function<void()> body, std::function<void()> stop);

// Joins the listed threads that have finished, then answers how many are still listed (running, or
// stopping and not yet finished). Tests use it to see that a stopped thread really ends.
std::size_t live_stream_threads();

// Stops every listed thread and joins them all. Called at the end of the process, before the audio
// library is shut down (the native engine's shutdown); runs by itself at exit otherwise.
void shutdown_stream_players();

}  // namespace tolvex::audio
