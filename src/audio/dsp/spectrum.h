#pragma once
// Spectrum and waveform of a snapshot of the analysis tap, for the visualisers: a Hann window, a
// radix-2 FFT in 32-bit floats, levels in 0..1 (0 dB full scale is 1, -70 dB and below 0) gathered
// into logarithmically spaced bands, and evenly picked waveform points.
// Pure functions; any thread (the engine thread in practice, once per drawn frame).

#include <cstddef>
#include <span>
#include <vector>

namespace tolvex::audio {

// Bins [first, end) of the FFT that one band covers.
struct SpectrumBandRange {
    std::size_t first = 0;
    std::size_t end = 0;

    bool operator==(const SpectrumBandRange&) const = default;
};

// The ranges of `count` bands over `bin_count` bins (half the transform's length): from bin 2 to the
// top in equal steps of log frequency, each band at least one bin wide.
[[nodiscard]] std::vector<SpectrumBandRange> spectrum_band_ranges(std::size_t count, std::size_t bin_count);

// `count` levels, lowest band first. A snapshot shorter than two samples gives zeros; a length that is
// not a power of two uses its newest power-of-two tail.
[[nodiscard]] std::vector<float> spectrum_of(std::span<const float> samples, std::size_t count);

// `count` samples: point i is sample floor(i x n / count).
[[nodiscard]] std::vector<float> waveform_of(std::span<const float> samples, std::size_t count);

}  // namespace tolvex::audio
