#pragma once
// The values the native engine reports to its caller: the stream's format, the device's format, the
// events it sends while it runs and a snapshot of its state.
// Plain values; events are made on the engine's own threads and may be moved to any thread.

#include "audio/native/audio_error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::audio {

// The file as the decoder found it. `channels` is the file's own count (2 when it does not say);
// the engine always plays its first two channels. Duration and bit rate are 0 when unknown.
struct StreamFormat {
    std::uint64_t duration_ms = 0;
    std::uint32_t kbps = 0;
    std::uint32_t channels = 0;
    std::uint32_t sample_rate = 0;

    bool operator==(const StreamFormat&) const = default;
};

enum class DeviceSampleKind : std::uint8_t { F32 = 0, S16 = 1 };

std::string_view device_sample_kind_name(DeviceSampleKind kind);  // "f32" or "s16"

// The output stream as the device opened it.
struct DeviceFormat {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    DeviceSampleKind kind = DeviceSampleKind::F32;

    bool operator==(const DeviceFormat&) const = default;
};

// What the output thread asks the device for. The device may answer with another rate, channel
// count or sample format (the stage then converts); tests and tools use it to force a conversion.
struct DeviceRequest {
    std::uint32_t rate = 0;  // 0: the file's own rate, so that nothing needs converting
    std::uint32_t channels = 2;
    DeviceSampleKind kind = DeviceSampleKind::F32;
};

struct EngineEvent {
    enum class Kind : std::uint8_t {
        Format,  // the file is open and decodable: `format` (sent before the device can open)
        Device,  // the output stream is open and about to start: `device`
        Length,  // the duration was corrected: `format` with the new duration and bit rate
        Ended,   // everything has played; the engine stays paused at the end until told otherwise
        Failed,  // the engine cannot play: `error` says why (the same as the state's error)
    };

    Kind kind = Kind::Format;
    StreamFormat format;
    DeviceFormat device;
    AudioError error;
};

// Called on the engine's decode or output thread (never on the device's callback thread), or on the
// caller of NativeEngine::start() when a thread cannot start. It must return quickly and must not
// stop the engine: post the event to your own thread and act there.
using EngineEventSink = std::function<void(const EngineEvent&)>;

// A snapshot of one engine, read without waiting for its threads.
struct EngineState {
    std::uint64_t position_ms = 0;
    std::uint64_t duration_ms = 0;
    // The duration is what the decode or a count of the file found, not a header's guess.
    bool duration_exact = false;
    std::optional<StreamFormat> format;  // none until the decoder has published the sample rate
    std::optional<DeviceFormat> device;  // none until the output stream is open
    bool playing = false;                // the play flag: false while paused and after the end
    bool finished = false;               // the decoder reached the end of the file or failed
    bool ended = false;                  // the output played everything after the decoder finished
    std::optional<AudioError> error;
};

}  // namespace tolvex::audio
