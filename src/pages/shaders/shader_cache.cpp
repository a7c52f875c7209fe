/*
 * Looks an effect up in a per-thread map and compiles it on a miss, from the real source or from
 * the prelude plus a test's body. Successes and failures are both stored, so later calls do not
 * compile again. The test functions work on the same per-thread state.
 */
#include "pages/shaders/shader_cache.h"

#include "framework/log/log.h"
#include "pages/shaders/shader_sources.h"

#include <map>

namespace tolvex::pages::shaders {

namespace {

using settings::VisualEffect;
using Shared = std::shared_ptr<const framework::ui::CompiledShader>;

struct Cache {
    std::map<VisualEffect, Shared> entries;  // a null entry marks a refused program
    std::map<VisualEffect, std::string> body_overrides;
    std::size_t compiles = 0;
};

Cache& cache() {
    thread_local Cache c;
    return c;
}

// Relies on the shader effects being consecutive in the enum. An enumerator placed between Aurora
// and Horizon would pass as a shader.
bool is_shader(VisualEffect effect) {
    return effect >= VisualEffect::Aurora && effect <= VisualEffect::Horizon;
}

}  // namespace

Shared compiled_effect_shader(VisualEffect effect) {
    if (!is_shader(effect))
        return nullptr;
    Cache& c = cache();
    // A stored null is returned too, so a refused program is neither recompiled nor logged again.
    if (const auto found = c.entries.find(effect); found != c.entries.end())
        return found->second;
    const auto overridden = c.body_overrides.find(effect);
    const std::string source = overridden == c.body_overrides.end()
                                   ? shader_source(effect)
                                   : std::string(shader_prelude()) + overridden->second;
    // Counted before the result is known, so refused programs are included.
    ++c.compiles;
    auto compiled = framework::ui::compile_shader(source);
    if (!compiled) {
        framework::log::warn(SHADERS_LOG_TARGET,
                             "visualizer " + std::string(shader_effect_name(effect)) + ": " + compiled.error());
        c.entries[effect] = nullptr;
        return nullptr;
    }
    c.entries[effect] = *compiled;
    return *compiled;
}

std::size_t shader_compile_count() {
    return cache().compiles;
}

// Clears the overrides and the count as well, so a test resets first and overrides afterwards.
void reset_shader_cache_for_tests() {
    cache() = Cache{};
}

// Does not touch an entry that already exists: once the effect has been compiled, the new body has
// no effect until a reset.
void override_shader_body_for_tests(VisualEffect effect, std::string body) {
    if (body.empty())
        cache().body_overrides.erase(effect);
    else
        cache().body_overrides[effect] = std::move(body);
}

}  // namespace tolvex::pages::shaders
