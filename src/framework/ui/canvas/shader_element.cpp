#include "framework/ui/canvas/shader_element.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/ui/canvas/gl_thread.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

namespace framework::ui {

namespace {

struct ShaderState {
    ShaderElementDescription description;
    ElementId element;
    // The last finished render, drawn until the next one arrives; whether one is under way, and when the
    // last one was asked for (framework time).
    QImage shown;
    bool rendering = false;
    double asked_at_ms = -1e18;
    // The picture is out of date (a uniform changed, the clock ran, the size changed) while a render is
    // under way: the finished one asks again. A wait is pending for an ask that came too soon after the
    // last one. The element is repainted only when a render arrives, so every frame it takes part in
    // shows a new picture, and the window presents at most as often as renders arrive.
    bool wanted = false;
    bool ask_timer = false;
    // Where the element was last painted: the size and device scale a render is made for.
    QSizeF size;
    double device = 1.0;
    // The element's clock: seconds counted while not paused.
    double counted_seconds = 0;
    double running_since_ms = 0;
    bool running = false;

    double time_seconds() const {
        if (!running)
            return counted_seconds;
        return counted_seconds + (tasks::clock().framework_ms() - running_since_ms) / 1000.0;
    }
    void set_paused(bool paused) {
        const double now = tasks::clock().framework_ms();
        if (paused && running)
            counted_seconds += (now - running_since_ms) / 1000.0;
        if (!paused && !running)
            running_since_ms = now;
        running = !paused;
    }
};

using StateMap = std::unordered_map<ElementId, std::weak_ptr<ShaderState>>;
const reactive::ThreadSlot<std::shared_ptr<StateMap>> STATES("shader elements are kept on the engine thread");

std::shared_ptr<StateMap> states() {
    if (!STATES.is_set())
        STATES.set(std::make_shared<StateMap>());
    return STATES.get();
}

double& pixel_budget() {
    thread_local double budget = MAX_SHADER_PIXELS;
    return budget;
}

void ask_render(const std::shared_ptr<ShaderState>& state);

// The picture should be drawn again: a render is asked now, or when the one under way arrives, or a frame
// after the last ask. Before the element's first paint there is no size to render at: that paint asks.
void want_render(const std::shared_ptr<ShaderState>& state) {
    if (!state->description.can_draw() || state->size.isEmpty())
        return;
    if (state->rendering) {
        state->wanted = true;
        return;
    }
    const double now = tasks::clock().framework_ms();
    if (const double wait_ms = state->asked_at_ms + SHADER_FRAME_MS - now; wait_ms > 0) {
        if (!state->ask_timer && tasks::Executor::try_current()) {
            state->ask_timer = true;
            std::weak_ptr<ShaderState> weak = state;
            const auto wait =
                std::chrono::duration_cast<tasks::Duration>(std::chrono::duration<double, std::milli>(wait_ms));
            (void)tasks::call_at(tasks::clock().now() + wait, [weak] {
                if (const auto waiting = weak.lock()) {
                    waiting->ask_timer = false;
                    want_render(waiting);
                }
            });
        }
        return;
    }
    ask_render(state);
}

// Asks the GL thread for a render of the element as it is now. The answer comes back on the engine thread
// and repaints the element; while the clock runs (or something changed meanwhile) the next one is wanted.
void ask_render(const std::shared_ptr<ShaderState>& state) {
    state->wanted = false;
    const QSizeF size = state->size;
    const double scale = shader_render_scale(size.width(), size.height(), state->device, pixel_budget());
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(size.height() * scale))));
    std::vector<canvas::GlUniform> uniforms;
    uniforms.reserve(state->description.uniforms.size());
    for (const ShaderUniform& u : state->description.uniforms)
        uniforms.push_back({u.name, u.values});
    const canvas::KyvBlock kyv{static_cast<float>(size.width()), static_cast<float>(size.height()),
                               static_cast<float>(state->time_seconds()), static_cast<float>(scale), 0.0f};
    state->rendering = true;
    state->asked_at_ms = tasks::clock().framework_ms();
    std::weak_ptr<ShaderState> weak = state;
    canvas::post_to_gl_thread([weak, shader = state->description.shader, pixels, kyv,
                               uniforms = std::move(uniforms)](canvas::GlRenderer* gl) {
        // Measured on the machine's clock on purpose: this is the render's real cost, not program time.
        const auto started = std::chrono::steady_clock::now();
        QImage image = gl ? gl->render(shader->program, pixels, kyv, uniforms) : QImage();
        const double took_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const double drawn = static_cast<double>(pixels.width()) * pixels.height();
        (void)tasks::post_to_engine([weak, image = std::move(image), took_ms, drawn]() mutable {
            const auto finished = weak.lock();
            if (!finished)
                return;
            finished->rendering = false;
            finished->shown = std::move(image);
            pixel_budget() = next_shader_pixel_budget(pixel_budget(), took_ms, drawn);
            request_repaint(finished->element);
            if (finished->wanted || finished->running)
                want_render(finished);
        });
    });
}

void paint_shader(const std::shared_ptr<ShaderState>& state, QPainter& painter, const QSizeF& size) {
    if (!state->description.can_draw() || size.isEmpty())
        return;
    const double device = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (size != state->size || device != state->device || (state->shown.isNull() && !state->rendering)) {
        state->size = size;
        state->device = device;
        want_render(state);
    }
    if (state->shown.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(QPointF(0, 0), size), state->shown);
    painter.restore();
}

}  // namespace

// Renders run on the GL thread, one at a time, so a slow GPU path (a software rasteriser on a busy
// machine) draws fewer pixels until a render fits its share of a frame of the 60 per second the views
// are drawn at. On the software rasteriser a render keeps its two threads busy for its whole time, so
// its time is also the processor it costs: 9 ms of every 16.7 keep about 1.1 cores busy, what a shader
// may take of a two-core machine beside the rest of the program. Below the least budget a render that
// still takes longer sets the frame rate itself: the next one is asked when it arrives. A render's cost
// is about its pixels, so a slow one cuts the budget to what would have fitted, at most by half at a
// time (one late render on a busy machine does not blur the picture for long).
double next_shader_pixel_budget(double budget, double render_ms, double pixels) {
    constexpr double SLOW_RENDER_MS = 9.0;
    constexpr double FAST_RENDER_MS = 5.5;
    if (render_ms > SLOW_RENDER_MS)
        return std::max(MIN_SHADER_PIXELS, std::min(budget, pixels) * std::max(0.5, 0.9 * SLOW_RENDER_MS / render_ms));
    if (render_ms < FAST_RENDER_MS)
        return std::min(MAX_SHADER_PIXELS, budget * 1.1);
    return budget;
}

double shader_render_scale(double width, double height, double device_scale, double max_pixels) {
    const double area = width * height;
    if (!(area > 0))
        return device_scale;
    return std::min(device_scale, std::sqrt(max_pixels / area));
}

Element shader_element(ShaderElementProps props) {
    auto state = std::make_shared<ShaderState>();
    state->description.shader = props.shader;
    state->set_paused(false);
    Element element =
        canvas_box([state](QPainter& painter, const QSizeF& size) { paint_shader(state, painter, size); });
    element.style(Style().pointer_events(PointerEvents::None));
    auto& store = ElementStore::current();
    const ElementId id = element.id();
    state->element = id;
    std::weak_ptr<StateMap> weak_map = states();
    reactive::with_owner(store.node(id).owner, [&] {
        for (ShaderBinding& binding : props.uniforms) {
            reactive::create_effect([state, binding = std::move(binding)] {
                std::vector<float> values = binding.values();
                reactive::untrack([&] {
                    // An equal value (a frame of the same silence) asks for nothing.
                    const auto& held = state->description.uniforms;
                    const auto same = std::find_if(held.begin(), held.end(), [&](const ShaderUniform& u) {
                        return u.name == binding.name && u.values == values;
                    });
                    if (same != held.end())
                        return;
                    state->description.set_uniform(binding.name, std::move(values));
                    want_render(state);
                });
            });
        }
        if (props.paused) {
            reactive::create_effect([state, paused = std::move(props.paused)] {
                state->set_paused(paused());
                reactive::untrack([&] { want_render(state); });
            });
        }
        reactive::on_cleanup([weak_map, id] {
            if (auto map = weak_map.lock())
                map->erase(id);
        });
    });
    (*states())[id] = state;
    return element;
}

const ShaderElementDescription* shader_description_of(const Element& element) {
    const auto found = states()->find(element.id());
    if (found == states()->end())
        return nullptr;
    const auto state = found->second.lock();
    return state ? &state->description : nullptr;
}

}  // namespace framework::ui

namespace framework::ui {

std::optional<double> shader_time_of(const Element& element) {
    const auto found = states()->find(element.id());
    if (found == states()->end())
        return std::nullopt;
    const auto state = found->second.lock();
    if (!state)
        return std::nullopt;
    return state->time_seconds();
}

}  // namespace framework::ui
