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
    // A paint came while a render was under way: the finished one asks again. A repaint is due for a paint
    // that came too soon after the last ask. The repaint that shows a finished render asks for nothing
    // by itself, so a picture that nothing changes is not drawn again and again.
    bool wanted = false;
    bool repaint_timer = false;
    bool arrived = false;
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

// Asks the GL thread for a render of the element as it is now, unless one is under way or was asked
// less than a frame ago. The answer comes back on the engine thread and repaints the element.
void ask_render(const std::shared_ptr<ShaderState>& state, const QSizeF& size, double device) {
    const double now = tasks::clock().framework_ms();
    if (state->rendering) {
        state->wanted = true;  // the finished render repaints, and that paint asks again
        return;
    }
    if (const double wait_ms = state->asked_at_ms + SHADER_FRAME_MS - now; wait_ms > 0) {
        if (!state->repaint_timer && tasks::Executor::try_current()) {
            state->repaint_timer = true;
            std::weak_ptr<ShaderState> weak = state;
            const auto wait =
                std::chrono::duration_cast<tasks::Duration>(std::chrono::duration<double, std::milli>(wait_ms));
            (void)tasks::call_at(tasks::clock().now() + wait, [weak] {
                if (const auto waiting = weak.lock()) {
                    waiting->repaint_timer = false;
                    request_repaint(waiting->element);
                }
            });
        }
        return;
    }
    state->wanted = false;
    const double scale = shader_render_scale(size.width(), size.height(), device, pixel_budget());
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(size.height() * scale))));
    std::vector<canvas::GlUniform> uniforms;
    uniforms.reserve(state->description.uniforms.size());
    for (const ShaderUniform& u : state->description.uniforms)
        uniforms.push_back({u.name, u.values});
    const canvas::KyvBlock kyv{static_cast<float>(size.width()), static_cast<float>(size.height()),
                               static_cast<float>(state->time_seconds()), static_cast<float>(scale), 0.0f};
    state->rendering = true;
    state->asked_at_ms = now;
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
            finished->arrived = true;
            finished->shown = std::move(image);
            pixel_budget() = next_shader_pixel_budget(pixel_budget(), took_ms, drawn);
            request_repaint(finished->element);
        });
    });
}

void paint_shader(const std::shared_ptr<ShaderState>& state, QPainter& painter, const QSizeF& size) {
    if (!state->description.can_draw() || size.isEmpty())
        return;
    const bool asks = !state->arrived || state->wanted;
    state->arrived = false;
    if (asks)
        ask_render(state, size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    if (state->shown.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(QPointF(0, 0), size), state->shown);
    painter.restore();
}

}  // namespace

// Renders run on the GL thread, one at a time, so a slow GPU path (a software rasteriser on a busy
// machine) draws fewer pixels until a render fits a frame of the 60 per second the views are drawn at,
// with room for the paint that shows it. Below the least budget a render that still takes longer sets
// the frame rate itself: the next one is asked when it arrives. A render's cost is about its pixels, so
// a slow one cuts the budget to what would have fitted, at most by half at a time (one late render on
// a busy machine does not blur the picture for long).
double next_shader_pixel_budget(double budget, double render_ms, double pixels) {
    constexpr double SLOW_RENDER_MS = 14.0;
    constexpr double FAST_RENDER_MS = 8.0;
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
            reactive::create_effect([state, id, binding = std::move(binding)] {
                std::vector<float> values = binding.values();
                reactive::untrack([&] {
                    state->description.set_uniform(binding.name, std::move(values));
                    request_repaint(id);
                });
            });
        }
        if (props.paused) {
            reactive::create_effect([state, paused = std::move(props.paused)] { state->set_paused(paused()); });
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
