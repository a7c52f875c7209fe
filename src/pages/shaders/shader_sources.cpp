/*
 * Maps an effect to its body, its log name and its full program text. An effect that is not a
 * shader falls to the default branch in both switches and gives an empty view.
 */
#include "pages/shaders/shader_sources.h"

namespace tolvex::pages::shaders {

// Declared here and not in the header, so a definition whose name or parameters drift from these
// is noticed only at link time.
std::string_view aurora_body();
std::string_view ribbons_body();
std::string_view warp_body();
std::string_view horizon_body();

std::string_view shader_body(settings::VisualEffect effect) {
    switch (effect) {
        case settings::VisualEffect::Aurora:
            return aurora_body();
        case settings::VisualEffect::Warp:
            return warp_body();
        case settings::VisualEffect::Ribbons:
            return ribbons_body();
        case settings::VisualEffect::Horizon:
            return horizon_body();
        default:
            return {};
    }
}

std::string_view shader_effect_name(settings::VisualEffect effect) {
    switch (effect) {
        case settings::VisualEffect::Aurora:
            return "Aurora";
        case settings::VisualEffect::Warp:
            return "Warp";
        case settings::VisualEffect::Ribbons:
            return "Ribbons";
        case settings::VisualEffect::Horizon:
            return "Horizon";
        default:
            return {};
    }
}

// Builds a new string at every call. For an effect without a body the result is the prelude alone,
// which has no shade().
std::string shader_source(settings::VisualEffect effect) {
    return std::string(shader_prelude()) + std::string(shader_body(effect));
}

}  // namespace tolvex::pages::shaders
