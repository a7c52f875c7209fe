#pragma once
// EchoLine: the deck's echo, a 0.36 s delay line with feedback 0.55 x amount, mixed in at 0.7 x amount.
// With amount 0 the line only records the signal, so turning the knob up echoes what just played.
// Owned by the output stage on the device's thread; its room is allocated once, in the constructor.

#include "audio/dsp/stereo_frame.h"

#include <cstddef>
#include <memory>

namespace tolvex::audio {

inline constexpr double ECHO_DELAY_SECONDS = 0.36;
inline constexpr float ECHO_FEEDBACK = 0.55f;
inline constexpr float ECHO_MIX = 0.7f;

class EchoLine {
public:
    // floor(0.36 x rate) frames of silence.
    explicit EchoLine(float device_rate);

    std::size_t length() const { return m_length; }

    StereoFrame process(StereoFrame in, float amount) {
        if (m_length == 0)
            return in;
        const StereoFrame delayed = m_frames[m_position];
        m_frames[m_position] = {in.left + delayed.left * ECHO_FEEDBACK * amount,
                                in.right + delayed.right * ECHO_FEEDBACK * amount};
        m_position = m_position + 1 == m_length ? 0 : m_position + 1;
        return {in.left + delayed.left * ECHO_MIX * amount, in.right + delayed.right * ECHO_MIX * amount};
    }

private:
    std::unique_ptr<StereoFrame[]> m_frames;
    std::size_t m_length;
    std::size_t m_position = 0;
};

}  // namespace tolvex::audio
