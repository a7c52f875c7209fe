#pragma once
// The theme's brand gradient as the visualisers paint with it: a colour picked along "brand-from",
// "brand-via" and "brand-to" (to and fro with period 2, the short way round the hue circle) with the
// caller's saturation factor, lightness and alpha, and the HSLA to 8-bit RGBA rule that every stop uses.
// Engine thread for the theme reads; the conversions are plain functions.

#include "framework/ui/canvas/colour.h"
#include "framework/ui/canvas/gradient.h"
#include "framework/ui/theme/colour.h"

#include <array>

namespace tolvex::pages::visuals {

using framework::ui::Hsla;

// The three brand colours of the shown appearance, as hue (turns) and saturation; read once per drawing.
struct BrandStops {
    std::array<Hsla, 3> stops;
};

// Tracked: follows the theme and the appearance.
BrandStops read_brand_stops();
// A straight-alpha colour's hue (turns), saturation, lightness and alpha.
Hsla rgba_to_hsla(framework::ui::Rgba colour);

Hsla brand_gradient_colour(const BrandStops& brand, float t, float saturation, float lightness, float alpha);
// The same with the current theme's stops.
Hsla brand_gradient_colour(float t, float saturation, float lightness, float alpha);

// Channels rounded half away from zero and clamped.
framework::ui::canvas::Colour hsla_to_rgba(Hsla colour);
// The offset limited to at most 1; the stop goes after every stop at or below its offset.
framework::ui::canvas::Gradient add_gradient_stop(framework::ui::canvas::Gradient gradient, float offset, Hsla colour);

}  // namespace tolvex::pages::visuals
