#pragma once
// The stage's effect surface: the canvas for the canvas effects, and for the shader effects the shader
// element where shader views can draw and the effect's program compiled; otherwise the canvas, which
// draws the nebula in their place. Choosing another effect rebuilds the surface; a frame does not.
// Engine thread only; the surface belongs to the page.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/canvas/shader_view.h"
#include "framework/ui/element/children.h"
#include "pages/visuals/audio_levels_ticker.h"
#include "pages/visuals/canvas_effects.h"

#include <array>
#include <memory>

namespace tolvex::pages::video {

// The page's five scalar signals, kept equal to the frame's bass, mid, high, beat and travel.
using ScalarSignals = std::array<framework::reactive::Signal<float>, 5>;
inline constexpr std::array<const char*, 5> SCALAR_UNIFORM_NAMES{"bass", "mid", "high", "beat", "travel"};

struct SurfaceInputs {
    framework::reactive::Memo<visuals::VisualEffect> effect;
    visuals::FrameSignal frame;
    framework::reactive::Signal<visuals::StageSize> stage_size;
    ScalarSignals scalars;
};

// The canvas surface: absolutely placed over its container; images load only from allowed addresses.
[[nodiscard]] framework::ui::Element effect_canvas_surface(const SurfaceInputs& inputs);
[[nodiscard]] framework::ui::Child effect_surface_view(SurfaceInputs inputs);
// The shader element over a compiled effect, its uniforms bound to the frame, the theme and the scalars,
// paused while the player does not play or motion is reduced.
[[nodiscard]] framework::ui::Element bind_visualiser_uniforms(
    std::shared_ptr<const framework::ui::CompiledShader> shader, const SurfaceInputs& inputs);

}  // namespace tolvex::pages::video
