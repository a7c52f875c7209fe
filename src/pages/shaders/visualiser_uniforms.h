#pragma once
// The shader effects' uniform values from an analysis frame and the theme: the 64 bands as 16 vectors,
// the waveform reduced to 128 means as 32 vectors, and the brand gradient's three colours as sRGB.
// Plain functions except palette_uniform, which reads the theme (tracked) on the engine thread.

#include "pages/visuals/analysis_frame.h"

#include <cstddef>
#include <vector>

namespace tolvex::pages::shaders {

// n four-lane vectors: vector i holds values 4i..4i+3, zero past the end; values beyond 4n are ignored.
std::vector<float> pack_vec4_uniform(const std::vector<float>& values, std::size_t n);
std::vector<float> levels_uniform(const visuals::AnalysisFrame& frame);
// Chunk length floor(e / 128) (1 below 128 samples), at most 128 chunk means.
std::vector<float> wave_uniform(const visuals::AnalysisFrame& frame);
// "brand-from", "brand-via", "brand-to" of the shown appearance, as 0..1 sRGB with alpha (12 floats).
std::vector<float> palette_uniform();

}  // namespace tolvex::pages::shaders
