/*
 * Sizes the echo's delay line: 48,000 Hz gives 17,280 frames, and a rate not above zero gives
 * none, which makes process() return its input.
 */
#include "audio/dsp/echo_line.h"

#include <cmath>

namespace tolvex::audio {

EchoLine::EchoLine(float device_rate)
    : m_length(device_rate > 0.0f ? static_cast<std::size_t>(std::floor(ECHO_DELAY_SECONDS * device_rate)) : 0) {
    m_frames = std::make_unique<StereoFrame[]>(m_length > 0 ? m_length : 1);
}

}  // namespace tolvex::audio
