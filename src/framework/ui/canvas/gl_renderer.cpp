/*
 * Runs fragment programs on OpenGL without a window and returns their output as images.
 * GlRenderer::instance sets up one EGL context per thread on first use and remembers success or
 * failure. compile wraps a program's source in a fixed head and tail and links it with the shared
 * vertex stage; render then draws it into an offscreen texture and reads the pixels back. Program
 * ids belong to the context of the thread that compiled them, so both calls have to use that
 * thread's renderer.
 */
#include "framework/ui/canvas/gl_renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
// Has to come before the header, which declares the GL functions' prototypes only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <optional>

namespace framework::ui::canvas {

namespace {

// Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), so no vertex buffer is needed. At the
// top edge p.y is 1 and v_uv.y is 0.5 - 0.5 = 0.
constexpr const char* VERTEX_SOURCE = R"(#version 330 core
out vec2 v_uv;
void main() {
    // One triangle that covers the box; uv's y grows downwards.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_uv = vec2(0.5 * p.x + 0.5, 0.5 - 0.5 * p.y);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The version directive must come before the program's own text, so this part goes first. render
// sets the kyv members by name, and a rename here has to be repeated there.
constexpr const char* FRAGMENT_HEAD = R"(#version 330 core
struct Kyv { vec2 size; float time; float scale; float progress; };
uniform Kyv kyv;
in vec2 v_uv;
out vec4 kyv_colour;
)";

// Multiplies the colour by its alpha to match the premultiplied image format render uses: (1, 0.5,
// 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
constexpr const char* FRAGMENT_TAIL = R"(
void main() {
    vec4 c = clamp(shade(v_uv), 0.0, 1.0);
    kyv_colour = vec4(c.rgb * c.a, c.a);
}
)";

std::string shader_log(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero and is 0 when there is no log; the minimum of 1 keeps
    // the buffer non-empty, and the loop below strips the ending.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// On success the caller owns the shader and has to delete it. On failure the log is read before
// the shader is deleted, and the error text is never empty.
std::expected<GLuint, std::string> compile_stage(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = shader_log(shader);
        glDeleteShader(shader);
        return std::unexpected(log.empty() ? std::string("the shader did not compile") : log);
    }
    return shader;
}

}  // namespace

struct GlRenderer::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint vertex = 0;
    GLuint vertex_array = 0;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    // Size of the texture's current storage; a default QSize is invalid, so the first render
    // always allocates.
    QSize texture_size;
};

namespace {

struct Slot {
    // Three states: no value means setup was not tried, a null pointer means it failed, and
    // anything else is the working renderer.
    std::optional<std::unique_ptr<GlRenderer>> renderer;
    std::string reason;
};

Slot& slot() {
    // An EGL context can be current on only one thread at a time, so each thread gets its own
    // slot.
    thread_local Slot s;
    return s;
}

}  // namespace

std::expected<std::string, std::string> assemble_fragment_source(const std::string& program) {
    // The block is declared right after the program's struct, so the program's functions can read it.
    const auto start = program.find("struct Uniforms");
    // The first "};" after the struct's name is taken as its end, and the uniform declaration is
    // inserted right behind it.
    const auto end = start == std::string::npos ? std::string::npos : program.find("};", start);
    if (end == std::string::npos)
        return std::unexpected(std::string("the program declares no struct Uniforms"));
    if (program.find("shade(") == std::string::npos)
        return std::unexpected(std::string("the program defines no shade(uv)"));
    return FRAGMENT_HEAD + program.substr(0, end + 2) + "\nuniform Uniforms uniforms;\n" + program.substr(end + 2) +
           FRAGMENT_TAIL;
}

GlRenderer* GlRenderer::instance() {
    Slot& s = slot();
    if (s.renderer)
        return s.renderer->get();
    // Storing a null pointer first makes every early return below a remembered failure: later
    // calls on this thread return null at once instead of trying again.
    s.renderer = std::unique_ptr<GlRenderer>();
    // Mesa's software rasteriser takes its thread count from the environment the program's start set
    // (prepare_software_gl in software_gl.h): setting it here, on the GL thread, would race other readers.
    const auto get_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_display) {
        s.reason = "EGL has no platform displays";
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (state->display == EGL_NO_DISPLAY || !eglInitialize(state->display, &major, &minor)) {
        s.reason = "no surfaceless EGL display";
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        s.reason = "EGL cannot bind OpenGL";
        return nullptr;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config and no surface are needed, as drawing goes only to the framebuffer object.
    state->context = eglCreateContext(state->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (state->context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state->context)) {
        s.reason = "no OpenGL 3.3 core context";
        return nullptr;
    }
    auto vertex = compile_stage(GL_VERTEX_SHADER, VERTEX_SOURCE);
    if (!vertex) {
        s.reason = vertex.error();
        return nullptr;
    }
    state->vertex = *vertex;
    // A core profile refuses to draw without a bound vertex array, even though this one stays
    // empty.
    glGenVertexArrays(1, &state->vertex_array);
    glGenFramebuffers(1, &state->framebuffer);
    glGenTextures(1, &state->texture);
    s.renderer = std::unique_ptr<GlRenderer>(new GlRenderer(std::move(state)));
    return s.renderer->get();
}

// Empty until instance() has failed on this thread.
const std::string& GlRenderer::unavailable_reason() {
    return slot().reason;
}

GlRenderer::GlRenderer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

GlRenderer::~GlRenderer() {
    // A context that is still current is not destroyed until it is released, so it is released
    // first. Its GL objects go with it.
    eglMakeCurrent(m_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_state->display, m_state->context);
}

std::expected<std::uint32_t, std::string> GlRenderer::compile(const std::string& source) {
    eglMakeCurrent(m_state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_state->context);
    const auto assembled = assemble_fragment_source(source);
    if (!assembled)
        return std::unexpected(assembled.error());
    auto fragment = compile_stage(GL_FRAGMENT_SHADER, *assembled);
    if (!fragment)
        return std::unexpected(fragment.error());
    const GLuint program = glCreateProgram();
    glAttachShader(program, m_state->vertex);
    glAttachShader(program, *fragment);
    glLinkProgram(program);
    // The shader is still attached, so GL only marks it for deletion and frees it together with
    // the program. The vertex shader stays, as every program shares it.
    glDeleteShader(*fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        return std::unexpected(log);
    }
    return program;
}

QImage GlRenderer::render(std::uint32_t program, QSize pixels, const KyvBlock& kyv,
                          const std::vector<GlUniform>& uniforms) {
    if (pixels.isEmpty())
        return {};
    State& s = *m_state;
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context);
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    // The storage is reused while the size stays the same, so alternating between sizes
    // reallocates on each call.
    if (s.texture_size != pixels) {
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
        s.texture_size = pixels;
    }
    glViewport(0, 0, pixels.width(), pixels.height());
    glUseProgram(program);
    // A uniform that the program does not use has location -1, and GL silently ignores writes to
    // it.
    const auto location = [program](const std::string& name) { return glGetUniformLocation(program, name.c_str()); };
    glUniform2f(location("kyv.size"), kyv.width, kyv.height);
    glUniform1f(location("kyv.time"), kyv.time);
    glUniform1f(location("kyv.scale"), kyv.scale);
    glUniform1f(location("kyv.progress"), kyv.progress);
    for (const GlUniform& u : uniforms) {
        // A single value sets a float; longer lists fill a vec4 array, so 8 values set two
        // elements. An empty list is skipped.
        if (u.values.size() == 1) {
            glUniform1f(location("uniforms." + u.name), u.values[0]);
        } else if (!u.values.empty()) {
            const GLint at = location("uniforms." + u.name + "[0]");
            glUniform4fv(at, static_cast<GLsizei>(u.values.size() / 4), u.values.data());
        }
    }
    glBindVertexArray(s.vertex_array);
    // With blending off, the triangle overwrites every pixel, so nothing of the previous render
    // remains and no clear is needed.
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    QImage image(pixels, QImage::Format_RGBA8888_Premultiplied);
    // Four bytes per pixel make each row a multiple of 4, which matches QImage's row alignment: a
    // width of 3 takes 12 bytes in both.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // GL's rows start at the bottom.
    return image.mirrored(false, true);
}

}  // namespace framework::ui::canvas
