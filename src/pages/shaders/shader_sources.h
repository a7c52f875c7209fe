#pragma once
// The visualiser's fragment programs as GLSL text: the shared prelude (the uniform block, spectrum and
// waveform readers, the brand gradient in linear light, hashes and noise, the centred coordinates and
// the tone-mapped finish) and the four effect bodies, each defining shade(uv) on top of it. A program is
// the prelude immediately followed by a body; every body begins with a line break.
// Plain constants; any thread.

#include "settings/settings.h"

#include <string>
#include <string_view>

namespace tolvex::pages::shaders {

std::string_view shader_prelude();
// The body of a shader effect (aurora, warp, ribbons, horizon); empty for the canvas effects.
std::string_view shader_body(settings::VisualEffect effect);
// The name the warning uses: "Aurora", "Warp", "Ribbons", "Horizon".
std::string_view shader_effect_name(settings::VisualEffect effect);
// prelude + body.
std::string shader_source(settings::VisualEffect effect);

}  // namespace tolvex::pages::shaders
