/*
 * Builds gradients as a kind, a flat list of numbers and sorted stops, and writes paints out as
 * text. The factories take their numbers unchecked; is_valid() judges them later, whereas
 * add_stop() filters on entry. Each factory fixes the order of the geometry, which is_valid() and
 * describe() read back by index, so a change to one must be made in all.
 */
#include "framework/ui/canvas/gradient.h"

#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/number_text.h"

#include <algorithm>
#include <cmath>

namespace framework::ui::canvas {

Gradient Gradient::linear(float x0, float y0, float x1, float y1) {
    Gradient g;
    g.m_kind = GradientKind::Linear;
    g.m_geometry = {x0, y0, x1, y1};
    return g;
}

Gradient Gradient::radial(float x0, float y0, float r0, float x1, float y1, float r1) {
    Gradient g;
    g.m_kind = GradientKind::Radial;
    g.m_geometry = {x0, y0, r0, x1, y1, r1};
    return g;
}

Gradient Gradient::conic(float start_angle, float x, float y) {
    Gradient g;
    g.m_kind = GradientKind::Conic;
    g.m_geometry = {start_angle, x, y};
    return g;
}

Gradient& Gradient::add_stop(float offset, Colour colour) {
    // NaN fails both range comparisons, so only the isfinite test keeps it from upsetting the sort
    // order. A refused stop still returns the gradient, so chained calls carry on.
    if (!std::isfinite(offset) || offset < 0.0F || offset > 1.0F || m_stops.size() >= MAX_GRADIENT_STOPS)
        return *this;
    // Finds the first stop with a greater offset: with stops at 0, 0.5 and 1, another 0.5 goes in
    // at index 2, before the 1.
    const auto after = std::upper_bound(m_stops.begin(), m_stops.end(), offset,
                                        [](float value, const GradientStop& stop) { return value < stop.offset; });
    m_stops.insert(after, GradientStop{offset, colour});
    return *this;
}

bool Gradient::is_valid() const {
    if (!std::all_of(m_geometry.begin(), m_geometry.end(), [](float v) { return std::isfinite(v); }))
        return false;
    // Indices 2 and 5 are r0 and r1; a radius of 0 passes.
    if (m_kind == GradientKind::Radial)
        return m_geometry[2] >= 0.0F && m_geometry[5] >= 0.0F;
    return true;
}

std::string Gradient::describe() const {
    const auto& g = m_geometry;
    std::string text;
    switch (m_kind) {
        case GradientKind::Linear:
            text = "linear(" + number_text(g[0]) + " " + number_text(g[1]) + ", " + number_text(g[2]) + " " +
                   number_text(g[3]) + ")";
            break;
        case GradientKind::Radial:
            text = "radial(" + number_text(g[0]) + " " + number_text(g[1]) + " " + number_text(g[2]) + ", " +
                   number_text(g[3]) + " " + number_text(g[4]) + " " + number_text(g[5]) + ")";
            break;
        case GradientKind::Conic:
            text = "conic(" + number_text(g[0]) + ", " + number_text(g[1]) + " " + number_text(g[2]) + ")";
            break;
    }
    text += "[";
    // With no stops the brackets stay, as "[]".
    for (std::size_t i = 0; i < m_stops.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += number_text(m_stops[i].offset) + " " + m_stops[i].colour.hex();
    }
    return text + "]";
}

std::string describe(const Paint& paint) {
    if (const auto* colour = std::get_if<Colour>(&paint))
        return colour->hex();
    return std::get<Gradient>(paint).describe();
}

}  // namespace framework::ui::canvas
