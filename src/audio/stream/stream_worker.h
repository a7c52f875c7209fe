#pragma once
// run_stream_worker: the body of the stream thread "tolvex-stream" for one load. In order: open the
// address (StreamInput), again after a server fault or a drop before any sound, up to
// STREAM_OPEN_ATTEMPTS times, but at once reporting a failure that stays (nothing there, a refusal,
// no audio, a certificate); open its audio track (StreamDecoder), report the duration, then read, decode
// and queue the audio for the output device, carrying out seeks and reporting titles as they come,
// until the stream ends (reported as `ended` for a finite stream, as a failure for a live one, whose
// server has dropped it), fails or is stopped. It reports only through the shared state's notes.
// Runs on the stream thread only; returns within a few ms of the stop flag (FFmpeg's blocking calls
// are interrupted by it), except inside the system's name lookup, which nothing can interrupt.

#include "audio/stream/stream_input.h"

#include <memory>
#include <string>

namespace tolvex::audio {

struct StreamShared;

inline constexpr const char* STREAM_CLOSED_TEXT = "the server closed the stream";
// How often an address is opened before a failure that may pass is reported.
inline constexpr int STREAM_OPEN_ATTEMPTS = 3;

// Whether a failure of the open is worth opening the address again for.
[[nodiscard]] bool worth_opening_again(StreamErrorKind kind);

void run_stream_worker(const std::string& address, const std::shared_ptr<StreamShared>& shared,
                       StreamTimeouts timeouts);

}  // namespace tolvex::audio
