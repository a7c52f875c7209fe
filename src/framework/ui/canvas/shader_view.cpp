#include "framework/ui/canvas/shader_view.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"

#include <algorithm>

namespace framework::ui {

namespace {

const reactive::ThreadSlot<reactive::Signal<bool>> SHADER_FLAG("the shader flag is read on the engine thread");

reactive::Signal<bool> flag() {
    if (auto* signal = SHADER_FLAG.try_get(); signal && signal->is_alive())
        return *signal;
    // Made in the root owner on first use, so it lives as long as the thread's runtime.
    auto signal = reactive::with_owner(reactive::root_owner(), [] { return reactive::create_signal(false); });
    SHADER_FLAG.set(signal);
    return signal;
}

}  // namespace

bool shaders_can_draw() {
    return flag().get();
}

void override_shaders_can_draw(bool value) {
    flag().set(value);
}

std::expected<std::shared_ptr<const CompiledShader>, std::string> compile_shader(const std::string& source) {
    (void)source;
    return std::unexpected(std::string(SHADERS_CANNOT_DRAW_MESSAGE));
}

bool ShaderElementDescription::set_uniform(const std::string& name, std::vector<float> values) {
    if (values.size() > MAX_SHADER_UNIFORM_FLOATS)
        return false;
    const auto found =
        std::find_if(uniforms.begin(), uniforms.end(), [&](const ShaderUniform& u) { return u.name == name; });
    if (found != uniforms.end()) {
        found->values = std::move(values);
        return true;
    }
    if (uniforms.size() >= MAX_SHADER_UNIFORMS)
        return false;
    uniforms.push_back({name, std::move(values)});
    return true;
}

bool ShaderElementDescription::can_draw() const {
    return false;
}

}  // namespace framework::ui
