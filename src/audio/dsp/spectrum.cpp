/*
 * Turns a run of samples into band levels or waveform points. spectrum_of() windows the newest
 * samples, transforms them in place with fft(), scores each bin with level_of() and takes each
 * band's peak over the bins that spectrum_band_ranges() gives it. waveform_of() uses none of this
 * and only picks samples. No state is kept between calls, and input too short to use gives zeros,
 * so a result has count entries either way.
 */
#include "audio/dsp/spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace tolvex::audio {

namespace {

// In-place iterative radix-2 transform: bit-reversal permutation, then butterflies of length
// 2, 4, ..., n with the twiddle advanced by complex multiplication.
void fft(std::vector<std::complex<float>>& x) {
    // n must be a power of two for the halving and doubling below; spectrum_of() cuts its input to
    // one.
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        // Adds one to j with the carry running down from the top bit: for n = 8, j goes 4, 2, 6,
        // 1, 5, 3, 7.
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(length);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<float> even = x[start + k];
                const std::complex<float> odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

// A magnitude of 0.1 is -20 dB and gives 50/70, about 0.71. The floor keeps the logarithm of zero
// finite; a NaN passes through to the caller.
float level_of(float magnitude) {
    const float db = 20.0f * std::log10(std::max(magnitude, 0.000001f));
    return std::clamp((db + 70.0f) / 70.0f, 0.0f, 1.0f);
}

}  // namespace

std::vector<SpectrumBandRange> spectrum_band_ranges(std::size_t count, std::size_t bin_count) {
    std::vector<SpectrumBandRange> ranges(count);
    if (bin_count == 0)
        return ranges;
    const double f = static_cast<double>(bin_count) / 2.0;
    for (std::size_t j = 0; j < count; ++j) {
        const double jn = static_cast<double>(j) / static_cast<double>(count);
        const double jn1 = static_cast<double>(j + 1) / static_cast<double>(count);
        // With 512 bins f is 256, so four bands have their edges at 2, 8, 32, 128 and 512.
        std::size_t lo = static_cast<std::size_t>(std::floor(2.0 * std::pow(f, jn)));
        if (lo == 0)
            lo = 1;
        const auto hi = static_cast<std::size_t>(std::floor(2.0 * std::pow(f, jn1)));
        ranges[j].first = std::min(lo, bin_count - 1);
        // Low bands too narrow for a bin of their own share one: 64 bands over 512 bins begin with
        // [2, 3) twice.
        ranges[j].end = std::min(std::max(hi, lo + 1), bin_count);
    }
    return ranges;
}

std::vector<float> spectrum_of(std::span<const float> samples, std::size_t count) {
    std::vector<float> bands(count, 0.0f);
    if (count == 0 || samples.size() < 2)
        return bands;
    const std::size_t n = std::bit_floor(samples.size());
    samples = samples.last(n);

    std::vector<std::complex<float>> x(n);
    const float denominator = static_cast<float>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const float window =
            0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / denominator);
        x[i] = {samples[i] * window, 0.0f};
    }
    fft(x);

    // The input is real, so the upper half of the bins only mirrors the lower.
    const std::size_t h = n / 2;
    std::vector<float> levels(h);
    const float scale = static_cast<float>(n) / 4.0f;  // a full-scale sine, halved by the window, gives 1
    for (std::size_t k = 0; k < h; ++k)
        levels[k] = level_of(std::abs(x[k]) / scale);

    const std::vector<SpectrumBandRange> ranges = spectrum_band_ranges(count, h);
    for (std::size_t j = 0; j < count; ++j) {
        float best = 0.0f;
        for (std::size_t k = ranges[j].first; k < ranges[j].end; ++k) {
            // A NaN sample spreads through the transform; a band with nothing but NaN levels stays
            // at 0.
            if (!std::isnan(levels[k]))
                best = std::max(best, levels[k]);
        }
        bands[j] = best;
    }
    return bands;
}

std::vector<float> waveform_of(std::span<const float> samples, std::size_t count) {
    std::vector<float> points(count, 0.0f);
    const std::size_t n = samples.size();
    if (n == 0)
        return points;
    // With fewer samples than points, samples repeat: two samples over four points give indices 0,
    // 0, 1, 1.
    for (std::size_t i = 0; i < count; ++i)
        points[i] = samples[i * n / count];
    return points;
}

}  // namespace tolvex::audio
