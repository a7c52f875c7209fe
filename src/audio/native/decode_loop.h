#pragma once
// decode_loop: the body of the decode thread "tolvex-decode". It opens the file, publishes its format,
// keeps about one second of audio in the sample ring ahead of the output, carries out the seeks the
// caller asks for, marks the end of the file, and reports a failure as the engine's error text.
// Runs on the decode thread only; ends when the stop flag is set, at once if it is set while it waits.

#include <memory>
#include <string>

namespace tolvex::audio {

struct AudioShared;

// The ring keeps up to this much audio ahead of the output ...
inline constexpr unsigned DECODE_AHEAD_SECONDS = 1;
// ... and has room for twice that, so that a whole decoded packet always fits after the check.
inline constexpr unsigned RING_SECONDS = 2;

void decode_loop(const std::string& path, const std::shared_ptr<AudioShared>& shared);

}  // namespace tolvex::audio
