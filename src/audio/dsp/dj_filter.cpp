/*
 * Turns a knob position into one filter section: the sign picks low-pass or high-pass, and the
 * distance from the middle moves the cut-off.
 */
#include "audio/dsp/dj_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvex::audio {

std::optional<DjFilterDesign> design_dj_filter(float filter, float sample_rate) {
    // The negated comparison also turns away a rate that is not a number.
    if (!std::isfinite(filter) || std::fabs(filter) < DJ_FILTER_DEAD_ZONE || !(sample_rate > 0.0f))
        return std::nullopt;
    const bool low_pass = filter < 0.0f;
    const float base = low_pass ? 18000.0f : 25.0f;
    // f = -0.5 gives 18000 x 2^-4.5, about 795 Hz. The cap keeps w0 below pi, so alpha stays
    // positive.
    const float fc = std::min(base * std::exp2(9.0f * filter), 0.45f * sample_rate);

    const float w0 = 2.0f * std::numbers::pi_v<float> * fc / sample_rate;
    const float cos_w0 = std::cos(w0);
    const float alpha = std::sin(w0) / 2.8f;  // Q 1.4
    DjFilterDesign design{low_pass ? DjFilterKind::LowPass : DjFilterKind::HighPass, fc, {}};
    if (low_pass) {
        const float b = 1.0f - cos_w0;
        design.coefficients =
            BiquadCoefficients::normalised(b / 2.0f, b, b / 2.0f, 1.0f + alpha, -2.0f * cos_w0, 1.0f - alpha);
    } else {
        const float b = 1.0f + cos_w0;
        design.coefficients =
            BiquadCoefficients::normalised(b / 2.0f, -b, b / 2.0f, 1.0f + alpha, -2.0f * cos_w0, 1.0f - alpha);
    }
    return design;
}

}  // namespace tolvex::audio
