#pragma once
// The DJ deck's filter knob as a filter: a low-pass that closes as the knob turns left, a high-pass
// that opens as it turns right, and nothing in a small dead zone around the middle.
// Pure functions; the output stage calls them on the device's thread when the deck changes.

#include "audio/dsp/biquad.h"

#include <optional>

namespace tolvex::audio {

// |filter| below this is "open": the section is not applied at all.
inline constexpr float DJ_FILTER_DEAD_ZONE = 0.03f;

enum class DjFilterKind { LowPass, HighPass };

struct DjFilterDesign {
    DjFilterKind kind;
    float cutoff_hz;
    BiquadCoefficients coefficients;
};

// The cut-off follows 2^(9f): f = -1 gives 18000 / 512, about 35 Hz; f = 1 gives 25 x 512 = 12800 Hz;
// both are held below 0.45 x the rate. None inside the dead zone or for a value that is not a number.
[[nodiscard]] std::optional<DjFilterDesign> design_dj_filter(float filter, float sample_rate);

}  // namespace tolvex::audio
