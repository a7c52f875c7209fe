#pragma once
// StreamOutput: the output device of one stream. It opens SDL's default device at the stream's rate
// (taking what the device offers instead), and its callback runs the native engine's output stage
// (resampling, the loudness curve of the volume, the device's sample format) over the shared ring.
// The callback also buffers: it stays silent until half a second is in the ring, at the start, after
// a seek and whenever the ring ran dry, so a slow network gives one pause instead of a stutter.
// The device is opened in the output's turn (OutputTurn), after the player before it closed its own.
// Opened, reset and closed by the stream thread; the callback runs on SDL's device thread and never
// allocates, logs or waits.

#include "audio/stream/stream_error.h"

#include <SDL.h>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace tolvex::audio {

class OutputTurn;
struct StreamShared;

// The ring holds this much audio (counted at no more than 192 kHz, so a claimed huge rate cannot
// claim huge memory) ...
inline constexpr std::uint32_t STREAM_RING_SECONDS = 4;
inline constexpr std::uint32_t STREAM_RING_MAX_RATE = 192000;
// ... and playback starts, or goes on after running dry, once this share of a second is in it.
inline constexpr std::uint32_t STREAM_REFILL_DIVISOR = 2;

class StreamOutput {
public:
    explicit StreamOutput(StreamShared& shared);
    ~StreamOutput();  // closes the device
    StreamOutput(const StreamOutput&) = delete;
    StreamOutput& operator=(const StreamOutput&) = delete;

    // Makes sure a device plays audio of `rate`, the stream's own: opens one unless one is open (the
    // decoder keeps every frame at that rate). Errors, of the output: SDL's text, "no audio output
    // device"; an internal "stopped" when the stream was stopped while waiting for the device.
    [[nodiscard]] std::expected<void, StreamError> ensure_open(std::uint32_t rate);

    // A seek was carried out: what is queued is dropped and the position restarts at `position_ms`.
    void restart_at(std::uint64_t position_ms);

    void close();
    bool is_open() const { return m_device != 0; }

    struct Context;
    struct CallbackSlot {
        Context* context = nullptr;
    };

private:
    std::expected<void, StreamError> open(std::uint32_t rate);

    StreamShared& m_shared;
    std::unique_ptr<OutputTurn> m_turn;  // held while the device is open
    SDL_AudioDeviceID m_device = 0;
    std::unique_ptr<Context> m_context;
    std::unique_ptr<CallbackSlot> m_slot;
};

}  // namespace tolvex::audio
