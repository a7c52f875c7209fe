#pragma once
// MediaControlsBackend: the system's media controls behind a small table. It shows what it is
// published and turns the system's buttons into media commands on a queue; it never decides what
// changed, which MediaControls does once for every backend. MPRIS on Linux; a recording fake in tests.
// Engine thread.

#include "framework/desktop/media_session_state.h"

#include <cstdint>
#include <functional>

namespace framework::desktop {

class MediaControlsBackend {
public:
    virtual ~MediaControlsBackend() = default;

    // False when the system's controls could not be reached (no session bus): publishing is then a no-op.
    virtual bool is_available() const = 0;

    // Where the backend reads the live position (µs) when the system asks between publishes.
    virtual void set_position_source(std::function<std::int64_t()> source) = 0;

    // Shows `state`; `changes` is never none.
    virtual void publish(const MediaSessionState& state, MediaChanges changes) = 0;
};

}  // namespace framework::desktop
