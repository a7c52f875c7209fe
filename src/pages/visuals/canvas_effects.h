#pragma once
// The five canvas effects (bars, scope, radial, nebula, waterfall) as ordered 2D canvas operations drawn
// from one AnalysisFrame, the stage's size, the theme's brand gradient and, for the radial disc, the
// song's artwork. Every drawing starts from scratch: all motion comes from the frame's clock and audio.
// A stage with a side of zero or less draws nothing; the shader effects' values draw the nebula.
// Plain functions; the reactive wrappers run on the engine thread.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/canvas/drawing.h"
#include "pages/visuals/analysis_frame.h"
#include "pages/visuals/artwork.h"
#include "pages/visuals/brand_colours.h"
#include "settings/settings.h"

#include <optional>
#include <string>
#include <utility>

namespace tolvex::pages::visuals {

using settings::VisualEffect;

// The stage's size in px, width then height.
using StageSize = std::pair<float, float>;

// Everything one drawing reads, gathered before drawing so that the drawing itself is a pure function.
struct EffectInputs {
    const AnalysisFrame& frame;
    VisualEffect effect = VisualEffect::Bars;
    float width = 0;
    float height = 0;
    BrandStops brand;
    std::optional<std::string> artwork;  // address of the radial disc's picture
    std::optional<CropRect> crop;        // its square crop, once its size is known
};

framework::ui::canvas::Drawing draw_effect(const EffectInputs& inputs);

// Reads the frame and the effect (tracked), the brand gradient and the artwork's crop, and draws.
framework::ui::canvas::Drawing draw_visual_effect(const framework::reactive::Signal<SharedFrame>& frame,
                                                  const framework::reactive::Memo<VisualEffect>& effect, float width,
                                                  float height, const std::optional<std::string>& artwork);
// The canvas element's drawing function: the stage size, then the artwork address, then the effect.
framework::ui::canvas::Drawing effect_canvas_draw(const framework::reactive::Signal<StageSize>& stage_size,
                                                  const framework::reactive::Signal<SharedFrame>& frame,
                                                  const framework::reactive::Memo<VisualEffect>& effect);

}  // namespace tolvex::pages::visuals
