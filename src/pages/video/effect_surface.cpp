/*
 * Chooses between two ways of drawing the current effect and builds the element for the one
 * chosen. The builder in effect_surface_view reads only the effect signal itself; the frame, stage
 * size and scalars are passed on as signals and read inside the draw, uniform and pause callbacks.
 * That is what lets a new frame reach the picture without the element being built again.
 */
#include "pages/video/effect_surface.h"

#include "framework/desktop/app_core.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/canvas/shader_element.h"
#include "framework/ui/canvas/shader_view.h"
#include "kit/controls/picture_address.h"
#include "pages/shaders/shader_cache.h"
#include "pages/shaders/visualiser_uniforms.h"
#include "pages/video/video_page.h"
#include "pages/video/visual_effect_choice.h"
#include "player/store/player_readers.h"

namespace tolvex::pages::video {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

Element effect_canvas_surface(const SurfaceInputs& inputs) {
    // Captures the three signals by value, because `inputs` is a reference that need not outlive
    // this call while the canvas keeps drawing.
    const auto draw = [stage_size = inputs.stage_size, frame = inputs.frame, effect = inputs.effect] {
        return visuals::effect_canvas_draw(stage_size, frame, effect);
    };
    return fw::ui::canvas_element(draw, {.loader = kit::load_allowed_picture})
        .style(style().absolute().inset(0).pointer_events(fw::ui::PointerEvents::None))
        .test_id(VIDEO_SURFACE_TEST_ID);
}

fw::ui::Child effect_surface_view(SurfaceInputs inputs) {
    return fw::ui::reactive_child(fw::ui::Builder([inputs]() -> fw::ui::Built {
        // Read ahead of the branches, so the builder depends on the effect whichever surface it
        // returns.
        const visuals::VisualEffect effect = inputs.effect.get();
        const bool shaders = fw::ui::shaders_can_draw();
        if (!shaders || !is_shader_effect(effect))
            return effect_canvas_surface(inputs);
        auto shader = shaders::compiled_effect_shader(effect);
        if (!shader)
            return effect_canvas_surface(inputs);
        return bind_visualiser_uniforms(std::move(shader), inputs);
    }));
}

Element bind_visualiser_uniforms(std::shared_ptr<const fw::ui::CompiledShader> shader, const SurfaceInputs& inputs) {
    const visuals::FrameSignal frame = inputs.frame;
    std::vector<fw::ui::ShaderBinding> uniforms{
        {"levels", [frame] { return shaders::levels_uniform(*frame.get()); }},
        {"wave", [frame] { return shaders::wave_uniform(*frame.get()); }},
        {"palette", [] { return shaders::palette_uniform(); }},
    };
    for (std::size_t i = 0; i < inputs.scalars.size(); ++i) {
        const auto signal = inputs.scalars[i];
        // Name and signal are paired by index alone, so index 3 feeds "beat"; the page must fill
        // the array in the order of SCALAR_UNIFORM_NAMES.
        uniforms.push_back({SCALAR_UNIFORM_NAMES[i], [signal] { return std::vector<float>{signal.get()}; }});
    }
    const auto paused = [] {
        if (player::read_playback_status() != player::PlaybackStatus::Playing)
            return true;
        // The environment is asked only once a core is installed; without one, motion counts as
        // not reduced.
        return fw::desktop::is_core_installed() && fw::desktop::environment().prefers_reduced_motion;
    };
    return fw::ui::shader_element({std::move(shader), std::move(uniforms), paused})
        .style(style().absolute().inset(0))
        .test_id(VIDEO_SURFACE_TEST_ID);
}

}  // namespace tolvex::pages::video
