/*
 * Turns the equalizer settings into ten filter sections and a preamp gain. design_eq_filters
 * converts each band's dB to an amplitude, takes the shape from the band's place and the frequency
 * from the capped table, and hands them to design_band. Nothing is kept between calls, so equal
 * input gives equal sections.
 */
#include "audio/dsp/equalizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvex::audio {

namespace {

enum class BandKind { LowShelf, Peaking, HighShelf };

BandKind band_kind(int band) {
    if (band == 0)
        return BandKind::LowShelf;
    if (band == static_cast<int>(EQ_BAND_COUNT) - 1)
        return BandKind::HighShelf;
    return BandKind::Peaking;
}

// A gain that is not a number would poison the sections' state for the rest of the item.
float usable_gain(float gain_db) {
    return std::isfinite(gain_db) ? gain_db : 0.0f;
}

// Here a is 10^(dB / 40), the square root of the band's gain, because the formulas apply it twice:
// 12 dB gives a of about 1.995 and a gain of a x a, about 3.98, at the centre of a peaking band.
BiquadCoefficients design_band(BandKind kind, float fc, float sample_rate, float a) {
    const float w0 = 2.0f * std::numbers::pi_v<float> * fc / sample_rate;
    const float cos_w0 = std::cos(w0);
    const float alpha = std::sin(w0) / 2.8f;  // sin(w0) / (2Q), Q = 1.4
    switch (kind) {
        case BandKind::Peaking:
            return BiquadCoefficients::normalised(1.0f + alpha * a, -2.0f * cos_w0, 1.0f - alpha * a, 1.0f + alpha / a,
                                                  -2.0f * cos_w0, 1.0f - alpha / a);
        case BandKind::LowShelf: {
            const float s = 2.0f * std::sqrt(a) * alpha;
            return BiquadCoefficients::normalised(
                a * ((a + 1.0f) - (a - 1.0f) * cos_w0 + s), 2.0f * a * ((a - 1.0f) - (a + 1.0f) * cos_w0),
                a * ((a + 1.0f) - (a - 1.0f) * cos_w0 - s), (a + 1.0f) + (a - 1.0f) * cos_w0 + s,
                -2.0f * ((a - 1.0f) + (a + 1.0f) * cos_w0), (a + 1.0f) + (a - 1.0f) * cos_w0 - s);
        }
        case BandKind::HighShelf: {
            const float s = 2.0f * std::sqrt(a) * alpha;
            return BiquadCoefficients::normalised(
                a * ((a + 1.0f) + (a - 1.0f) * cos_w0 + s), -2.0f * a * ((a - 1.0f) + (a + 1.0f) * cos_w0),
                a * ((a + 1.0f) + (a - 1.0f) * cos_w0 - s), (a + 1.0f) - (a - 1.0f) * cos_w0 + s,
                2.0f * ((a - 1.0f) - (a + 1.0f) * cos_w0), (a + 1.0f) - (a - 1.0f) * cos_w0 - s);
        }
    }
    // No BandKind reaches this line; the default section it returns is the identity.
    return {};
}

}  // namespace

// The index must be 0 to 9, as it is not checked. At 22,050 Hz the cap is 9,922.5 Hz, so the top
// three bands all work there.
float eq_band_frequency(int band, float sample_rate) {
    return std::min(EQ_BAND_FREQUENCIES[static_cast<std::size_t>(band)], EQ_MAX_FREQUENCY_RATIO * sample_rate);
}

EqSections design_eq_filters(const Eq& eq, float sample_rate) {
    EqSections sections;
    for (int band = 0; band < static_cast<int>(EQ_BAND_COUNT); ++band) {
        const float a =
            eq.enabled ? std::pow(10.0f, usable_gain(eq.bands[static_cast<std::size_t>(band)]) / 40.0f) : 1.0f;
        // A = 1 makes every cookbook section the identity; say so exactly instead of computing it.
        if (a == 1.0f || !(sample_rate > 0.0f)) {
            // A rate that is not above zero also ends here, before design_band could divide by it.
            sections[static_cast<std::size_t>(band)] = BiquadCoefficients{};
            continue;
        }
        sections[static_cast<std::size_t>(band)] =
            design_band(band_kind(band), eq_band_frequency(band, sample_rate), sample_rate, a);
    }
    return sections;
}

float eq_preamp_gain(const Eq& eq) {
    if (!eq.enabled)
        return 1.0f;
    // Divides by 20, not 40 as for the bands, since this gain multiplies the samples directly: -6
    // dB gives about 0.5.
    return std::pow(10.0f, usable_gain(eq.preamp) / 20.0f);
}

}  // namespace tolvex::audio
