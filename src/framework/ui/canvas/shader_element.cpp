#include "framework/ui/canvas/shader_element.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/ui/canvas/gl_renderer.h"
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

// The pixel budget of a render on this thread: a render blocks the engine thread, so a slow GPU path (a
// software rasteriser on a busy machine) draws fewer pixels until a frame costs a few milliseconds.
constexpr double MIN_SHADER_PIXELS = 12'288.0;
constexpr double SLOW_RENDER_MS = 8.0;
constexpr double FAST_RENDER_MS = 3.0;

double& pixel_budget() {
    thread_local double budget = MAX_SHADER_PIXELS;
    return budget;
}

void adapt_budget(double render_ms) {
    double& budget = pixel_budget();
    if (render_ms > SLOW_RENDER_MS)
        budget = std::max(MIN_SHADER_PIXELS, budget * 0.7);
    else if (render_ms < FAST_RENDER_MS)
        budget = std::min(MAX_SHADER_PIXELS, budget * 1.1);
}

void paint_shader(const ShaderState& state, QPainter& painter, const QSizeF& size) {
    canvas::GlRenderer* gl = canvas::GlRenderer::instance();
    if (!gl || !state.description.can_draw() || size.isEmpty())
        return;
    const double device = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = shader_render_scale(size.width(), size.height(), device, pixel_budget());
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(size.height() * scale))));
    std::vector<canvas::GlUniform> uniforms;
    uniforms.reserve(state.description.uniforms.size());
    for (const ShaderUniform& u : state.description.uniforms)
        uniforms.push_back({u.name, u.values});
    const canvas::KyvBlock kyv{static_cast<float>(size.width()), static_cast<float>(size.height()),
                               static_cast<float>(state.time_seconds()), static_cast<float>(scale), 0.0f};
    // Measured on the machine's clock on purpose: this is the render's real cost, not program time.
    const auto started = std::chrono::steady_clock::now();
    const QImage image = gl->render(state.description.shader->program, pixels, kyv, uniforms);
    adapt_budget(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    painter.restore();
}

}  // namespace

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
        canvas_box([state](QPainter& painter, const QSizeF& size) { paint_shader(*state, painter, size); });
    element.style(Style().pointer_events(PointerEvents::None));
    auto& store = ElementStore::current();
    const ElementId id = element.id();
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
