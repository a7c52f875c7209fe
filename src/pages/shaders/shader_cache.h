#pragma once
// The compiled shader effects of this engine thread: each effect's program is compiled the first time it
// is shown and kept for the run, a refused one as a failure that logs one warning ("visualizer Horizon:
// " and the compiler's text) and draws the canvas instead until the program restarts. Tests may swap a
// body for another text before the first compile.
// Engine thread only; the cache lives as long as the thread.

#include "framework/ui/canvas/shader_view.h"
#include "settings/settings.h"

#include <cstddef>
#include <memory>
#include <string>

namespace tolvex::pages::shaders {

inline constexpr const char* SHADERS_LOG_TARGET = "kyv_app_tolvex::pages::shaders";

// The compiled program of a shader effect, or none when it was refused (or the effect is not a shader).
std::shared_ptr<const framework::ui::CompiledShader> compiled_effect_shader(settings::VisualEffect effect);

// How many compiles this thread ran (tests check that a switch back reuses the program).
std::size_t shader_compile_count();
// For tests: forgets every entry and uses `body` for `effect` from now on (empty: the real body).
void reset_shader_cache_for_tests();
void override_shader_body_for_tests(settings::VisualEffect effect, std::string body);

}  // namespace tolvex::pages::shaders
