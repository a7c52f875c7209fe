/*
 * Turns analysis values and theme colours into flat float arrays laid out as the prelude's uniform
 * block expects, four floats to a vector.
 */
#include "pages/shaders/visualiser_uniforms.h"

#include "framework/ui/theme/theme_state.h"
#include "kit/controls/theme_colors.h"

#include <algorithm>
#include <cmath>

namespace tolvex::pages::shaders {

// Five values with n = 2 give those five followed by three zeros.
std::vector<float> pack_vec4_uniform(const std::vector<float>& values, std::size_t n) {
    std::vector<float> packed(4 * n, 0.0f);
    std::copy_n(values.begin(), std::min(values.size(), packed.size()), packed.begin());
    return packed;
}

std::vector<float> levels_uniform(const visuals::AnalysisFrame& frame) {
    return pack_vec4_uniform(frame.levels, 16);
}

std::vector<float> wave_uniform(const visuals::AnalysisFrame& frame) {
    const std::size_t e = frame.wave.size();
    // 1000 samples give chunks of 7, so the 128 means cover the first 896 and the remaining 104
    // are dropped. 100 samples give 100 means, and the packing fills the last 28 with zeros. An
    // empty wave skips the loop and gives all zeros.
    const std::size_t g = e < 128 ? 1 : e / 128;
    std::vector<float> means;
    for (std::size_t c = 0; c * g < e && means.size() < 128; ++c) {
        const std::size_t from = c * g;
        const std::size_t to = std::min((c + 1) * g, e);
        float sum = 0.0f;
        for (std::size_t i = from; i < to; ++i)
            sum += frame.wave[i];
        means.push_back(sum / static_cast<float>(to - from));
    }
    return pack_vec4_uniform(means, 32);
}

std::vector<float> palette_uniform() {
    const bool dark = framework::ui::is_dark();
    std::vector<float> values;
    for (const auto& colour :
         {kit::theme_brand_from_color(), kit::theme_brand_via_color(), kit::theme_brand_to_color()}) {
        // Through the 8-bit form, as the canvas colours go.
        const framework::ui::Rgba rgba = colour.pick(dark);
        // Negative channels become 0 and those above 1 become 1. A channel of 0.5 rounds to 128
        // and is stored as 128/255, about 0.502.
        for (const float channel : {rgba.r, rgba.g, rgba.b, rgba.a})
            values.push_back(std::min(255.0f, std::round(std::max(channel, 0.0f) * 255.0f)) / 255.0f);
    }
    return values;
}

}  // namespace tolvex::pages::shaders
