#pragma once
// Shader views: the environment flag that says whether shader views can draw, the compiler, and the
// description of a shader element. Programs are GLSL: a struct Uniforms (bound as `uniforms`, values set
// by member name) and vec4 shade(vec2 uv), drawn through GlRenderer. The flag turns true only once a probe
// compiled a test program on first read (never at start); TOLVEX_NO_SHADERS=1 keeps it false. Components
// read the flag (reactively) and otherwise take their canvas path; a harness may override it.
// Engine thread only.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace framework::ui {

// The environment value, read tracked: true only where shader views can draw.
bool shaders_can_draw();
// For the harness's environment overrides.
void override_shaders_can_draw(bool value);

// The error text of every shader request while shader views cannot draw.
inline constexpr const char* SHADERS_CANNOT_DRAW_MESSAGE = "shader views cannot draw on this platform";
// The environment variable that switches shader views off ("1").
inline constexpr const char* NO_SHADERS_VARIABLE = "TOLVEX_NO_SHADERS";

// One uniform set by member name: a scalar, or an array of four-lane vectors (flattened).
struct ShaderUniform {
    std::string name;
    std::vector<float> values;

    bool operator==(const ShaderUniform&) const = default;
};

// A compiled program, shared by the elements that draw it. Never made while shaders cannot draw.
struct CompiledShader {
    std::string source;
    std::uint32_t program = 0;  // the GL program, in the renderer's context
};

// Compiles a fragment program; the compiler's log on failure, and while shader views cannot draw (switched
// off, or no GPU context), the error above. A text: a caller draws no effect whatever the reason, and logs
// it.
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
    // True with a compiled program.
    bool can_draw() const;
};

// Uniform blocks are small: the program's own block holds a few arrays of at most 32 vectors.
inline constexpr std::size_t MAX_SHADER_UNIFORMS = 64;
inline constexpr std::size_t MAX_SHADER_UNIFORM_FLOATS = 4 * 256;

}  // namespace framework::ui
