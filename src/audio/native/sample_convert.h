#pragma once
// Conversion of a decoded buffer in any of FFmpeg's sample formats into stereo float frames, by hand:
// signed n-bit integers divided by 2^(n-1), unsigned ones divided by 2^(n-1) less 1, floats as they
// are (a value that is not a finite number becomes 0, so one bad sample cannot poison the filters).
// One channel plays on both sides; of more than two, the first two are kept. Pure; any thread.

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/samplefmt.h>
}

#include "audio/dsp/stereo_frame.h"

namespace tolvex::audio {

// Appends frames [first, first + count) of a buffer with `channels` channels to `out`.
// `planes` is the buffer's data: one plane for packed formats, one per channel for planar ones.
// Returns false, appending nothing, for a format it does not know or a channel count of 0.
[[nodiscard]] bool append_stereo(std::vector<StereoFrame>& out, AVSampleFormat format,
                                 const std::uint8_t* const* planes, int channels, int first, int count);

}  // namespace tolvex::audio
