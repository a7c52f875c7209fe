#pragma once
// Shader views: the environment flag that says whether shader views can draw, and the description of a
// shader element. No shader path is built on this platform yet, so the flag is false and a shader
// element reports that it cannot draw; components read the flag (reactively) and take their canvas
// path. A test harness may override the flag to exercise a component's other branch.
// Engine thread only.

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace framework::ui {

// The environment value, read tracked: true only where shader views can draw. False here.
bool shaders_can_draw();
// For the harness's environment overrides; the shader element still cannot draw.
void override_shaders_can_draw(bool value);

// The error text of every shader request while shader views cannot draw.
inline constexpr const char* SHADERS_CANNOT_DRAW_MESSAGE = "shader views cannot draw on this platform";

// One uniform set by member name: a scalar, or an array of four-lane vectors (flattened).
struct ShaderUniform {
    std::string name;
    std::vector<float> values;

    bool operator==(const ShaderUniform&) const = default;
};

// A compiled program, shared by the elements that draw it. Never made while shaders cannot draw.
struct CompiledShader {
    std::string source;
};

// Compiles a fragment program; while shader views cannot draw, always the error above.
[[nodiscard]] std::expected<std::shared_ptr<const CompiledShader>, std::string> compile_shader(
    const std::string& source);

// What a shader element is given: its program, its uniforms and its pause flag.
struct ShaderElementDescription {
    std::shared_ptr<const CompiledShader> shader;
    std::vector<ShaderUniform> uniforms;
    bool paused = false;

    // Sets or replaces a uniform by name. Refused (false) past MAX_SHADER_UNIFORMS names or
    // MAX_SHADER_UNIFORM_FLOATS values.
    bool set_uniform(const std::string& name, std::vector<float> values);
    // False here: the element draws nothing and its parent shows the fallback.
    bool can_draw() const;
};

// Uniform blocks are small: the program's own block holds a few arrays of at most 32 vectors.
inline constexpr std::size_t MAX_SHADER_UNIFORMS = 64;
inline constexpr std::size_t MAX_SHADER_UNIFORM_FLOATS = 4 * 256;

}  // namespace framework::ui
