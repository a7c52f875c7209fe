/*
 * Divides a filter design through by a0, which must not be zero, and resets a section's history to
 * silence.
 */
#include "audio/dsp/biquad.h"

namespace tolvex::audio {

BiquadCoefficients BiquadCoefficients::normalised(float b0, float b1, float b2, float a0, float a1, float a2) {
    BiquadCoefficients c;
    c.b0 = b0 / a0;
    c.b1 = b1 / a0;
    c.b2 = b2 / a0;
    c.a1 = a1 / a0;
    c.a2 = a2 / a0;
    // Left true, process() would ignore the five values.
    c.identity = false;
    return c;
}

void Biquad::clear_state() {
    m_x1 = m_x2 = m_y1 = m_y2 = StereoFrame{};
}

}  // namespace tolvex::audio
