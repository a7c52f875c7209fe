// The visualiser's frame costs at 1200x800 (the stage of a 1200x800 window is a little smaller, so this
// is the upper bound). Canvas effects: the busiest frame the analysis makes (near-full levels and
// peaks, a beat, 240 sparks, 6 waves of 512 samples and 72 spectra), moving on each frame, drawn to
// operations and replayed onto an image. Shader effects: one frame rendered on the GL path at the scale the shader
// element starts at, and frames paced as the element paces them (frames a second and cores busy). Each
// prints its target beside its figure (target_ms: 8 ms a canvas frame, 16.7 ms a shader frame).
// Canvas effects are also painted as the window paints them, in bands of rows, and into a canvas layer on
// the painting thread or a pool thread; a scope frame and a horizon frame as the window pays for them
// (BM_visualiser_frame). Figures: ARCHITECTURE.md,
// "Frame budget of the canvas".

#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/ui/canvas/canvas_layer.h"
#include "framework/ui/canvas/canvas_view.h"
#include "framework/ui/canvas/gl_renderer.h"
#include "framework/ui/canvas/replay.h"
#include "framework/ui/canvas/shader_element.h"
#include "framework/ui/canvas/software_gl.h"
#include "pages/shaders/shader_sources.h"
#include "pages/shaders/visualiser_uniforms.h"
#include "pages/visuals/canvas_effects.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <array>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

namespace {

using namespace tolvex::pages;
using tolvex::settings::VisualEffect;

constexpr int WIDTH = 1200;
constexpr int HEIGHT = 800;
// A canvas frame's budget at 60 frames a second, in wall time, with at most two cores busy.
constexpr double FRAME_TARGET_MS = 8.0;

// The wave of frame `n` of a piece of music: three partials of (amplitude, frequency across the points),
// moving at 0.3, 1 and 2 radians a frame.
struct Partial {
    float amplitude;
    float frequency;
};
std::vector<float> music_wave(int n, const std::array<Partial, 3>& partials) {
    constexpr std::array<float, 3> SPEEDS{0.3f, 1.0f, 2.0f};
    std::vector<float> wave(visuals::ANALYSIS_WAVE_POINTS);
    const float t = static_cast<float>(n);
    for (std::size_t j = 0; j < wave.size(); ++j) {
        const float x = static_cast<float>(j);
        for (std::size_t k = 0; k < partials.size(); ++k)
            wave[j] += partials[k].amplitude * std::sin(partials[k].frequency * x + SPEEDS[k] * t);
    }
    return wave;
}

// The scope's traces of frame `n`: the waves of every second frame before it, the newest last.
void set_music_traces(visuals::AnalysisFrame& frame, int n, const std::array<Partial, 3>& partials) {
    frame.wave_history.clear();
    for (int age = 5; age >= 0; --age)
        frame.wave_history.push_back(music_wave(n - 2 * age, partials));
    frame.wave = frame.wave_history.back();
}

visuals::AnalysisFrame busiest_frame() {
    visuals::AnalysisFrame f;
    f.levels.assign(visuals::ANALYSIS_BANDS, 1.0f);
    f.peaks.assign(visuals::ANALYSIS_BANDS, 1.0f);
    for (std::size_t j = 0; j < visuals::ANALYSIS_WAVE_POINTS; ++j)
        f.wave.push_back(0.9f * std::sin(0.05f * static_cast<float>(j)));
    f.wave_history.assign(visuals::WAVE_HISTORY_LENGTH, f.wave);
    f.level_history.assign(visuals::LEVEL_HISTORY_LENGTH, f.levels);
    for (std::size_t k = 0; k < visuals::MAX_PARTICLES; ++k) {
        const float s = static_cast<float>(k) / 240.0f;
        f.particles.push_back({6.2831853f * s, 0.5f * s, 0.4f, 1.0f - s, s});
    }
    f.clock = 12.0f;
    f.bass = f.mid = f.high = 1.0f;
    f.beat = 1.0f;
    return f;
}

visuals::BrandStops brand() {
    return {{visuals::Hsla{0.75f, 0.8f, 0.6f, 1}, visuals::Hsla{0.9f, 0.7f, 0.55f, 1},
             visuals::Hsla{0.05f, 0.85f, 0.6f, 1}}};
}

// The next frame of music: the clock moves on, the levels and the newest wave change a little, as
// they do from one frame to the next while a song plays (a repeated frame would find every shadow in
// the canvas's cache and measure less than playing costs).
void step(visuals::AnalysisFrame& f, int n) {
    f.clock += 0.033f;
    for (std::size_t k = 0; k < f.levels.size(); ++k)
        f.levels[k] = 1.0f - 0.04f * static_cast<float>((k + static_cast<std::size_t>(n)) % 4);
    for (std::size_t j = 0; j < f.wave.size(); ++j)
        f.wave[j] = 0.9f * std::sin(0.05f * static_cast<float>(j) + 0.3f * static_cast<float>(n));
    f.wave_history.back() = f.wave;
}

void BM_canvas_effect(benchmark::State& state) {
    const auto effect = static_cast<VisualEffect>(state.range(0));
    visuals::AnalysisFrame frame = busiest_frame();
    QImage target(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    std::size_t commands = 0;
    int n = 0;
    for (auto _ : state) {
        step(frame, ++n);
        const auto drawing = visuals::draw_effect({frame, effect, WIDTH, HEIGHT, brand()});
        target.fill(Qt::black);
        QPainter painter(&target);
        framework::ui::canvas::replay(drawing, painter);
        commands = drawing.size();
    }
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["target_ms"] = FRAME_TARGET_MS;
}
BENCHMARK(BM_canvas_effect)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same frames as the window paints them: in bands of 32 rows, each band clipped to its rows and
// painting the canvas it crosses. Mode 0 replays the drawing in every band; mode 1 goes through the
// canvas's layer, which replays once per frame and copies rows per band.
void BM_canvas_effect_in_window_bands(benchmark::State& state) {
    const auto effect = static_cast<VisualEffect>(state.range(0));
    const bool layered = state.range(1) == 1;
    auto frame = framework::reactive::create_signal(busiest_frame(), framework::reactive::Compare::AlwaysChanged);
    const auto view = framework::ui::canvas::CanvasView::create([frame, effect] {
        return visuals::draw_effect({frame.get(), effect, WIDTH, HEIGHT, brand()});
    });
    QImage target(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    constexpr int BAND = 32;
    int n = 0;
    for (auto _ : state) {
        visuals::AnalysisFrame next = frame.get_untracked();
        step(next, ++n);
        frame.set(std::move(next));
        target.fill(Qt::black);
        QPainter painter(&target);
        for (int top = 0; top < HEIGHT; top += BAND) {
            painter.save();
            painter.setClipRect(QRect(0, top, WIDTH, BAND));
            if (layered)
                view.paint(painter, QSizeF(WIDTH, HEIGHT));
            else
                view.paint(painter);
            painter.restore();
        }
    }
    state.counters["target_ms"] = FRAME_TARGET_MS;
}
BENCHMARK(BM_canvas_effect_in_window_bands)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One replay into a canvas layer, on the painting thread (mode 0) or, as the window replays a canvas, on
// threads of Qt's global pool in strips drawn at once (mode 1), where Qt does not hand each large fill
// to that pool and wait for it. The frame's budget is mode 1's wall time.
// One frame through the canvas's layer onto a black target, as the window paints it.
void replay_into_layer(framework::ui::canvas::CanvasLayer& layer, QImage& target,
                       const framework::ui::canvas::Drawing& drawing, std::uint64_t revision,
                       framework::ui::canvas::ReplayThread thread) {
    const framework::ui::canvas::FoundImages images;
    target.fill(Qt::black);
    QPainter painter(&target);
    layer.paint(
        painter, QSizeF(WIDTH, HEIGHT), revision,
        [&](QPainter& p, framework::ui::canvas::ReplayStart start) {
            return framework::ui::canvas::replay(drawing, p, images, start);
        },
        thread);
}

void BM_canvas_layer_replay(benchmark::State& state) {
    const auto effect = static_cast<VisualEffect>(state.range(0));
    const auto thread =
        state.range(1) == 1 ? framework::ui::canvas::ReplayThread::Pool : framework::ui::canvas::ReplayThread::Painting;
    visuals::AnalysisFrame frame = busiest_frame();
    framework::ui::canvas::CanvasLayer layer;
    QImage target(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    std::uint64_t revision = 0;
    for (auto _ : state) {
        step(frame, static_cast<int>(++revision));
        replay_into_layer(layer, target, visuals::draw_effect({frame, effect, WIDTH, HEIGHT, brand()}), revision,
                          thread);
    }
    state.counters["target_ms"] = FRAME_TARGET_MS;
}
BENCHMARK(BM_canvas_layer_replay)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The scope over waves as music makes them: a slow swing with a middle tone and a high one on top, so
// each 512-sample wave zig-zags tens of pixels between neighbouring samples (a sine alone is a smooth
// curve, which costs the stroker and the rasteriser far less). Every trace of the history differs.
void BM_scope_music_layer_replay(benchmark::State& state) {
    visuals::AnalysisFrame frame = busiest_frame();
    framework::ui::canvas::CanvasLayer layer;
    QImage target(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    std::uint64_t revision = 0;
    for (auto _ : state) {
        frame.clock += 0.016f;
        set_music_traces(frame, static_cast<int>(++revision), {{{0.35f, 0.05f}, {0.25f, 0.71f}, {0.12f, 2.9f}}});
        replay_into_layer(layer, target, visuals::draw_effect({frame, VisualEffect::Scope, WIDTH, HEIGHT, brand()}),
                          revision, framework::ui::canvas::ReplayThread::Pool);
    }
    state.counters["target_ms"] = FRAME_TARGET_MS;
}
BENCHMARK(BM_scope_music_layer_replay)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One frame of the two dearest effects as the running window pays for it, the figure their frame rate
// and processor time follow. Scope (mode 0): a frame of music (every trace different, as in
// BM_scope_music_layer_replay, but the gentler waves of the launch bench's track) drawn, replayed into its
// layer on the pool and copied into the window in bands of 32 rows. Horizon (mode 1): one render at the
// fewest pixels the element keeps (where a slow machine's pacing settles), scaled up smoothly to the stage.
void BM_visualiser_frame(benchmark::State& state);

// The shader effect of the benchmark's argument compiled, with the busiest frame's uniforms; none (the
// benchmark skipped) without GL.
struct ShaderFrame {
    framework::ui::canvas::GlRenderer* gl = nullptr;
    std::uint32_t program = 0;
    std::vector<framework::ui::canvas::GlUniform> uniforms;
};

std::optional<ShaderFrame> shader_frame(benchmark::State& state) {
    const auto effect = static_cast<VisualEffect>(state.range(0));
    framework::ui::canvas::GlRenderer* gl = framework::ui::canvas::GlRenderer::instance();
    if (!gl) {
        state.SkipWithError("no GL context");
        return std::nullopt;
    }
    const auto program = gl->compile(shaders::shader_source(effect));
    if (!program) {
        state.SkipWithError(program.error().c_str());
        return std::nullopt;
    }
    const visuals::AnalysisFrame frame = busiest_frame();
    return ShaderFrame{gl,
                       *program,
                       {{"levels", shaders::levels_uniform(frame)},
                        {"wave", shaders::wave_uniform(frame)},
                        {"palette", {0.8f, 0.2f, 0.1f, 1, 0.1f, 0.7f, 0.3f, 1, 0.2f, 0.3f, 0.9f, 1}},
                        {"bass", {1}},
                        {"mid", {1}},
                        {"high", {1}},
                        {"beat", {1}},
                        {"travel", {3}}}};
}

void BM_shader_effect(benchmark::State& state) {
    const auto shader = shader_frame(state);
    if (!shader)
        return;
    const double scale = framework::ui::shader_render_scale(WIDTH, HEIGHT, 1.0);
    const QSize pixels(static_cast<int>(WIDTH * scale), static_cast<int>(HEIGHT * scale));
    float time = 0;
    for (auto _ : state) {
        time += 0.033f;
        const QImage image = shader->gl->render(shader->program, pixels,
                                                {float(WIDTH), float(HEIGHT), time, float(scale), 0}, shader->uniforms);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = pixels.width() * pixels.height();
    state.counters["target_ms"] = framework::ui::SHADER_FRAME_MS;
}
BENCHMARK(BM_shader_effect)->DenseRange(5, 8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A shader effect as the element runs it: each render's pixels from the budget the last renders left
// (the element's own rule), renders back to back as the element asks for them, at most 60 a second.
// Reports the frames a second this holds and the cores busy meanwhile, beside the targets, after the
// budget has settled.
double process_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_shader_effect_paced(benchmark::State& state) {
    const auto shader = shader_frame(state);
    if (!shader)
        return;
    double budget = framework::ui::MAX_SHADER_PIXELS;
    float time = 0;
    QSize pixels;
    const auto render = [&] {
        time += 0.016f;
        const double scale = framework::ui::shader_render_scale(WIDTH, HEIGHT, 1.0, budget);
        pixels = QSize(static_cast<int>(std::lround(WIDTH * scale)), static_cast<int>(std::lround(HEIGHT * scale)));
        const auto started = std::chrono::steady_clock::now();
        const QImage image = shader->gl->render(shader->program, pixels,
                                                {float(WIDTH), float(HEIGHT), time, float(scale), 0}, shader->uniforms);
        benchmark::DoNotOptimize(image.constBits());
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        budget = framework::ui::next_shader_pixel_budget(budget, took, double(pixels.width()) * pixels.height());
        return took;
    };
    for (int i = 0; i < 40; ++i)
        render();
    double wall = 0;
    const double cpu_before = process_cpu_ms();
    for (auto _ : state)
        wall += render();
    const double cpu = process_cpu_ms() - cpu_before;
    const double per_frame = wall / static_cast<double>(state.iterations());
    // A render faster than a frame waits for the next frame: the cores are busy for its share of it.
    const double frame_ms = std::max(per_frame, framework::ui::SHADER_FRAME_MS);
    state.counters["fps"] = 1000.0 / frame_ms;
    state.counters["fps_target"] = 60;
    state.counters["cores"] = cpu / static_cast<double>(state.iterations()) / frame_ms;
    state.counters["cores_target"] = 2;
    state.counters["pixels"] = pixels.width() * pixels.height();
}
BENCHMARK(BM_shader_effect_paced)->DenseRange(5, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_visualiser_frame(benchmark::State& state) {
    QImage target(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    if (state.range(0) == 0) {
        visuals::AnalysisFrame frame = busiest_frame();
        frame.beat = 0.4f;
        frame.bass = 0.6f;
        framework::ui::canvas::CanvasLayer layer;
        QImage window(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
        std::uint64_t revision = 0;
        for (auto _ : state) {
            frame.clock += 0.016f;
            set_music_traces(frame, static_cast<int>(++revision),
                             {{{0.45f, 0.035f}, {0.15f, 0.19f}, {0.05f, 0.83f}}});
            replay_into_layer(layer, target,
                              visuals::draw_effect({frame, VisualEffect::Scope, WIDTH, HEIGHT, brand()}), revision,
                              framework::ui::canvas::ReplayThread::Pool);
            QPainter painter(&window);
            for (int top = 0; top < HEIGHT; top += 32)
                painter.drawImage(QPoint(0, top), target, QRect(0, top, WIDTH, 32));
        }
        state.counters["target_ms"] = FRAME_TARGET_MS;
        return;
    }
    const auto effect = static_cast<VisualEffect>(8);
    framework::ui::canvas::GlRenderer* gl = framework::ui::canvas::GlRenderer::instance();
    if (!gl) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto program = gl->compile(shaders::shader_source(effect));
    if (!program) {
        state.SkipWithError(program.error().c_str());
        return;
    }
    const visuals::AnalysisFrame frame = busiest_frame();
    const std::vector<framework::ui::canvas::GlUniform> uniforms{
        {"levels", shaders::levels_uniform(frame)},
        {"wave", shaders::wave_uniform(frame)},
        {"palette", {0.8f, 0.2f, 0.1f, 1, 0.1f, 0.7f, 0.3f, 1, 0.2f, 0.3f, 0.9f, 1}},
        {"bass", {1}},
        {"mid", {1}},
        {"high", {1}},
        {"beat", {1}},
        {"travel", {3}}};
    const double scale = framework::ui::shader_render_scale(WIDTH, HEIGHT, 1.0, framework::ui::MIN_SHADER_PIXELS);
    const QSize pixels(static_cast<int>(std::lround(WIDTH * scale)), static_cast<int>(std::lround(HEIGHT * scale)));
    float time = 0;
    for (auto _ : state) {
        time += 0.016f;
        const QImage image =
            gl->render(*program, pixels, {float(WIDTH), float(HEIGHT), time, float(scale), 0}, uniforms);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, WIDTH, HEIGHT), image);
    }
    state.counters["pixels"] = pixels.width() * pixels.height();
    state.counters["target_ms"] = framework::ui::SHADER_FRAME_MS;
}
BENCHMARK(BM_visualiser_frame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    framework::ui::canvas::prepare_software_gl();
    QGuiApplication app(argc, argv);
    framework::reactive::Runtime runtime;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
