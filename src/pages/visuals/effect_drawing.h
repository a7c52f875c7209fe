#pragma once
// The inside of the canvas effects: the drawing context each effect draws with and the one function per
// effect. Shared by the effect files only.
// Plain functions, run by draw_effect.

#include "framework/ui/canvas/canvas2d.h"
#include "pages/visuals/canvas_effects.h"

namespace tolvex::pages::visuals::detail {

namespace canvas = framework::ui::canvas;

struct EffectCanvas {
    canvas::Canvas2D& c;
    const EffectInputs& in;
    float w;
    float h;

    const AnalysisFrame& frame() const { return in.frame; }
    // brand(t, s, l, a) as an 8-bit colour.
    canvas::Colour brand(float t, float saturation, float lightness, float alpha) const {
        return visuals::hsla_to_rgba(brand_gradient_colour(in.brand, t, saturation, lightness, alpha));
    }
    // A two-stop gradient from brand colours.
    canvas::Gradient stops(canvas::Gradient gradient, Hsla from, Hsla to) const {
        return add_gradient_stop(add_gradient_stop(std::move(gradient), 0.0f, from), 1.0f, to);
    }
    Hsla brand_hsla(float t, float saturation, float lightness, float alpha) const {
        return brand_gradient_colour(in.brand, t, saturation, lightness, alpha);
    }
};

// White at the given alpha (0..1, rounded to 8 bits).
canvas::Colour white_at(float alpha);

void draw_background(const EffectCanvas& e);
void draw_bars(const EffectCanvas& e);
void draw_scope(const EffectCanvas& e);
void draw_radial(const EffectCanvas& e);
void draw_nebula(const EffectCanvas& e);
void draw_waterfall(const EffectCanvas& e);

}  // namespace tolvex::pages::visuals::detail
