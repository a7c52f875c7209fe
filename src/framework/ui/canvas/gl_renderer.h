#pragma once
// GlRenderer: the shader views' GPU path: an OpenGL 3.3 core context on EGL's surfaceless platform (no
// window or display needed), made on first use and never at start. It compiles fragment programs around
// the shade() function a caller gives and draws one into an offscreen image: one triangle over the box,
// the clamped, alpha-multiplied result, rows top first (uv's y grows downwards).
// Engine thread only (the context is current on the thread that made it).

#include <QImage>
#include <QSize>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace framework::ui::canvas {

// The threads Mesa's software rasteriser (llvmpipe) draws with, unless LP_NUM_THREADS says otherwise:
// with the thread that waits for them, a shader frame keeps at most two cores busy.
inline constexpr const char* SOFTWARE_GL_THREADS = "2";

// What the platform hands every program as `kyv`.
struct KyvBlock {
    float width = 0;   // points
    float height = 0;  // points
    float time = 0;    // seconds
    float scale = 1;   // rendered pixels per point
    float progress = 0;
};

struct GlUniform {
    std::string name;
    std::vector<float> values;  // one scalar, or four-lane vectors
};

class GlRenderer {
public:
    // The thread's renderer; none when no context could be made (the error is kept for the log).
    static GlRenderer* instance();
    static const std::string& unavailable_reason();

    // Links a program whose fragment stage is `source` (declaring struct Uniforms and shade()) inside the
    // platform's frame; the error is the compiler's log, a text: a program that does not link is not drawn,
    // whatever the compiler found, and its log is all there is to show.
    std::expected<std::uint32_t, std::string> compile(const std::string& source);
    // Draws the program at `pixels` and reads it back, premultiplied RGBA, top row first.
    QImage render(std::uint32_t program, QSize pixels, const KyvBlock& kyv, const std::vector<GlUniform>& uniforms);

    ~GlRenderer();
    struct State;

private:
    explicit GlRenderer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// The fragment source the platform compiles for a program: its own declarations, the program, the
// uniform block after the program's struct Uniforms, and main(). The error is a text, as the compiler's
// log is: its one caller ends the compile with it.
std::expected<std::string, std::string> assemble_fragment_source(const std::string& program);

}  // namespace framework::ui::canvas
