/*
 * Decides whether shaders can draw, compiles them and holds a description's uniforms. The first
 * use of the flag on a thread runs a probe compile on the GL thread and keeps the answer in a
 * signal, which later reads and overrides share. Compiling goes to the GL thread too but never
 * consults that flag, so an override does not change what it returns.
 */
#include "framework/ui/canvas/shader_view.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/canvas/gl_thread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace framework::ui {

namespace {

const reactive::ThreadSlot<reactive::Signal<bool>> SHADER_FLAG("the shader flag is read on the engine thread");

bool switched_off() {
    // Only the exact text "1" switches off; "0", "true" or an empty value leaves shaders on.
    const char* value = std::getenv(NO_SHADERS_VARIABLE);
    return value && std::strcmp(value, "1") == 0;
}

// A program that uses the block, the platform's kyv and the functions a body needs.
constexpr const char* PROBE_PROGRAM = R"(
struct Uniforms { vec4 values[2]; float level; };
vec4 shade(vec2 uv) { return vec4(uv, uniforms.level + kyv.time * 0.0, smoothstep(0.0, 1.0, uv.x)); }
)";

bool probe() {
    if (switched_off())
        return false;
    return canvas::run_on_gl_thread(
        [](canvas::GlRenderer* gl) { return gl && gl->compile(PROBE_PROGRAM).has_value(); });
}

reactive::Signal<bool> flag() {
    // The slot can outlast the signal's owner; a dead signal is replaced by probing again, which
    // drops any earlier override.
    if (auto* signal = SHADER_FLAG.try_get(); signal && signal->is_alive())
        return *signal;
    // Made in the root owner on first use, so it lives as long as the thread's runtime; the probe runs then.
    const bool can_draw = probe();
    auto signal =
        reactive::with_owner(reactive::root_owner(), [can_draw] { return reactive::create_signal(can_draw); });
    SHADER_FLAG.set(signal);
    return signal;
}

}  // namespace

bool shaders_can_draw() {
    return flag().get();
}

void override_shaders_can_draw(bool value) {
    // On first use this still runs the probe, then replaces its answer.
    flag().set(value);
}

std::expected<std::shared_ptr<const CompiledShader>, std::string> compile_shader(const std::string& source) {
    if (switched_off())
        return std::unexpected(std::string(SHADERS_CANNOT_DRAW_MESSAGE));
    auto program =
        canvas::run_on_gl_thread([&source](canvas::GlRenderer* gl) -> std::expected<std::uint32_t, std::string> {
            // A null renderer means there is no GL context to compile in.
            if (!gl)
                return std::unexpected(std::string(SHADERS_CANNOT_DRAW_MESSAGE));
            return gl->compile(source);
        });
    if (!program)
        return std::unexpected(program.error());
    return std::make_shared<const CompiledShader>(CompiledShader{source, *program});
}

bool ShaderElementDescription::set_uniform(const std::string& name, std::vector<float> values) {
    // Checked before the lookup, so a refused update leaves the old values: 1024 floats pass, 1025
    // do not.
    if (values.size() > MAX_SHADER_UNIFORM_FLOATS)
        return false;
    const auto found =
        std::find_if(uniforms.begin(), uniforms.end(), [&](const ShaderUniform& u) { return u.name == name; });
    if (found != uniforms.end()) {
        found->values = std::move(values);
        return true;
    }
    // Only new names count against the limit; with 64 held, replacing one still works.
    if (uniforms.size() >= MAX_SHADER_UNIFORMS)
        return false;
    uniforms.push_back({name, std::move(values)});
    return true;
}

bool ShaderElementDescription::can_draw() const {
    return shader && shader->program != 0;
}

}  // namespace framework::ui
