#pragma once
// The ten-band equalizer: a low shelf at 60 Hz, eight peaking bands, a high shelf at 16 kHz, each an
// RBJ cookbook section with Q 1.4, designed in 32-bit floats for the output device's rate.
// Pure functions; the output stage calls them on the device's thread when the settings change.

#include "audio/dsp/biquad.h"
#include "audio/dsp/mix_settings.h"

#include <array>

namespace tolvex::audio {

inline constexpr std::array<float, EQ_BAND_COUNT> EQ_BAND_FREQUENCIES = {
    60.0f, 170.0f, 310.0f, 600.0f, 1000.0f, 3000.0f, 6000.0f, 12000.0f, 14000.0f, 16000.0f};

// No band may reach the Nyquist frequency: each works at most at this fraction of the rate.
inline constexpr float EQ_MAX_FREQUENCY_RATIO = 0.45f;

using EqSections = std::array<BiquadCoefficients, EQ_BAND_COUNT>;

// The ten sections for `eq` at `sample_rate` Hz. With the equalizer off, or a band at 0 dB, the
// section is the identity, so "off" and "flat" sound bit-identical apart from the preamp.
[[nodiscard]] EqSections design_eq_filters(const Eq& eq, float sample_rate);

// The working frequency of band `band` at `sample_rate`: min(nominal, 0.45 x rate).
[[nodiscard]] float eq_band_frequency(int band, float sample_rate);

// The preamp as a linear gain: 10^(preamp / 20) while the equalizer is on, else 1.
[[nodiscard]] float eq_preamp_gain(const Eq& eq);

}  // namespace tolvex::audio
