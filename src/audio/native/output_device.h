#pragma once
// open_output_device: the body of the output thread "tolvex-output". It waits for the decoder's sample
// rate, opens the default output device through SDL in the output's turn (OutputTurn), asking for
// 32-bit float stereo at the file's rate and taking what the device offers instead, starts the stream
// with the output stage as its callback, reports the end of the item, and closes the device when the
// engine is stopped.
// Runs on the output thread only; failures become the engine's error text.

#include "audio/native/engine_types.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace tolvex::audio {

struct AudioShared;

// The decoder has this long to publish the sample rate before the item fails.
inline constexpr std::chrono::milliseconds SAMPLE_RATE_WAIT{5000};

inline constexpr const char* NO_SAMPLE_RATE_TEXT = "no sample rate from the decoder within 5 s";
inline constexpr const char* NO_DEVICE_TEXT = "no audio output device";

void open_output_device(const std::shared_ptr<AudioShared>& shared, const DeviceRequest& request);

// What SDL reports about a running stream goes to the log, at error level, and changes nothing else.
void log_output_error(std::string_view text);

}  // namespace tolvex::audio
