#pragma once
// The device callback's side of the engine: for every buffer the device wants it picks up changed
// settings and deck values, applies the decoder's flush after a seek, lets the output stage render,
// publishes the playhead, and declares the end of the item when everything has played.
// Runs on SDL's device thread only. It never allocates, logs, frees or waits: the locks it needs
// are only tried, and a value it cannot pick up now is picked up by the next buffer.

#include "audio/dsp/output_stage.h"

#include <cstdint>
#include <span>

namespace tolvex::audio {

struct AudioShared;

struct OutputCallbackContext {
    OutputCallbackContext(AudioShared& shared_state, std::uint32_t source_rate, std::uint32_t device_rate,
                          std::uint32_t device_channels)
        : shared(shared_state), stage(source_rate, device_rate, device_channels) {}

    AudioShared& shared;
    OutputStage stage;
    std::uint64_t seen_settings_generation = 0;  // the shared generations start at 1, so the
    std::uint64_t seen_deck_generation = 0;      // first buffer picks both up
    std::uint64_t seen_seek_counter = 0;
};

// One buffer of a 32-bit float stream, and of a 16-bit stream; interleaved, device_channels a frame.
void output_callback(OutputCallbackContext& context, std::span<float> buffer);
void output_callback_i16(OutputCallbackContext& context, std::span<std::int16_t> buffer);

}  // namespace tolvex::audio
