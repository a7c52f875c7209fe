#pragma once
// Biquad: one second-order filter section for a stereo signal, direct form I, in 32-bit floats.
// Coefficients can be replaced while the state runs on, so retuning a filter never clicks; a section
// designed as the identity passes samples through bit for bit while still tracking its state.
// Owned by one thread (the output stage on the device's thread); not shared.

#include "audio/dsp/stereo_frame.h"

namespace tolvex::audio {

// b0, b1, b2, a1, a2, already divided by a0. `identity` marks a section that is exactly y = x
// (a band at 0 dB, or an equalizer that is off); it is then skipped arithmetically.
struct BiquadCoefficients {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    bool identity = true;

    // Divides by a0 (the cookbook form) and marks the result as a working section.
    static BiquadCoefficients normalised(float b0, float b1, float b2, float a0, float a1, float a2);
};

class Biquad {
public:
    // Replaces the five coefficients; the eight state values are kept.
    void set_coefficients(const BiquadCoefficients& coefficients) { m_c = coefficients; }
    const BiquadCoefficients& coefficients() const { return m_c; }

    // Sets the eight state values to zero.
    void clear_state();

    StereoFrame process(StereoFrame x) {
        if (m_c.identity)
            return pass_through(x);
        StereoFrame y;
        y.left = m_c.b0 * x.left + m_c.b1 * m_x1.left + m_c.b2 * m_x2.left - m_c.a1 * m_y1.left - m_c.a2 * m_y2.left;
        y.right =
            m_c.b0 * x.right + m_c.b1 * m_x1.right + m_c.b2 * m_x2.right - m_c.a1 * m_y1.right - m_c.a2 * m_y2.right;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    // The identity keeps its history as the ideal section would (output equal to input), so
    // switching a band on later continues from the signal that actually played.
    StereoFrame pass_through(StereoFrame x) {
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = x;
        return x;
    }

    BiquadCoefficients m_c;
    StereoFrame m_x1, m_x2, m_y1, m_y2;
};

}  // namespace tolvex::audio
