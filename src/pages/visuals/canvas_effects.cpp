#include "pages/visuals/canvas_effects.h"

#include "pages/visuals/effect_drawing.h"

namespace tolvex::pages::visuals {

namespace canvas = framework::ui::canvas;

canvas::Drawing draw_effect(const EffectInputs& inputs) {
    canvas::Canvas2D c;
    if (!(inputs.width > 0) || !(inputs.height > 0))
        return c.finish();
    const detail::EffectCanvas e{c, inputs, inputs.width, inputs.height};
    detail::draw_background(e);
    switch (inputs.effect) {
        case VisualEffect::Bars:
            detail::draw_bars(e);
            break;
        case VisualEffect::Scope:
            detail::draw_scope(e);
            break;
        case VisualEffect::Radial:
            detail::draw_radial(e);
            break;
        case VisualEffect::Waterfall:
            detail::draw_waterfall(e);
            break;
        default:
            // The shader effects fall back to the nebula here.
            detail::draw_nebula(e);
            break;
    }
    return c.finish();
}

canvas::Drawing draw_visual_effect(const framework::reactive::Signal<SharedFrame>& frame,
                                   const framework::reactive::Memo<VisualEffect>& effect, float width, float height,
                                   const std::optional<std::string>& artwork) {
    const SharedFrame current = frame.get();
    const VisualEffect chosen = effect.get();
    if (!(width > 0) || !(height > 0))
        return {};
    std::optional<CropRect> crop;
    if (artwork && chosen == VisualEffect::Radial) {
        const float side = 2.0f * std::min(width, height);
        crop = artwork_cover_crop(*artwork, side, side);
    }
    return draw_effect({*current, chosen, width, height, read_brand_stops(), artwork, crop});
}

canvas::Drawing effect_canvas_draw(const framework::reactive::Signal<StageSize>& stage_size,
                                   const framework::reactive::Signal<SharedFrame>& frame,
                                   const framework::reactive::Memo<VisualEffect>& effect) {
    const auto [width, height] = stage_size.get();
    return draw_visual_effect(frame, effect, width, height, current_artwork_url());
}

}  // namespace tolvex::pages::visuals
