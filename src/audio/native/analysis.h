#pragma once
// What the visualisers read of the sound that the native engine plays: the analysis tap's newest 1024
// samples, a spectrum in logarithmic bands and evenly picked waveform points. With no engine open
// (nothing playing, or a stream or web source playing) the tap is 1024 zeros.
// Any thread (the engine thread in practice, once per drawn frame); never waits for the audio thread.

#include <cstddef>
#include <vector>

namespace tolvex::audio {

[[nodiscard]] std::vector<float> read_audio_tap();
// `count` levels in 0..1, lowest band first (the classic window asks for 19, the modern skin host
// for 24, the visualiser page for 64).
[[nodiscard]] std::vector<float> spectrum_bands(std::size_t count);
// `count` samples of the tap, oldest first.
[[nodiscard]] std::vector<float> waveform_points(std::size_t count);

}  // namespace tolvex::audio
