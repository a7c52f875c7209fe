#pragma once
// Gradient and Paint: what fills and strokes are painted with, in the HTML canvas vocabulary. A linear
// gradient runs between two points, a radial one between two circles, a conic one around a centre
// from a start angle (radians from +x, turning clockwise on screen like every canvas angle).
// Stops are kept ordered by offset; a stop with the offset of earlier ones goes after them, so two
// stops at one offset make a hard edge.
// Plain values; any thread.

#include "framework/ui/canvas/colour.h"

#include <string>
#include <variant>
#include <vector>

namespace framework::ui::canvas {

enum class GradientKind : std::uint8_t { Linear, Radial, Conic };

struct GradientStop {
    float offset = 0;
    Colour colour;

    bool operator==(const GradientStop&) const = default;
};

class Gradient {
public:
    static Gradient linear(float x0, float y0, float x1, float y1);
    // From the start circle (x0, y0, r0) to the end circle (x1, y1, r1).
    static Gradient radial(float x0, float y0, float r0, float x1, float y1, float r1);
    static Gradient conic(float start_angle, float x, float y);

    // Ignored when the offset is outside 0..1 or not finite, or past MAX_GRADIENT_STOPS.
    Gradient& add_stop(float offset, Colour colour);

    GradientKind kind() const { return m_kind; }
    // linear: x0 y0 x1 y1; radial: x0 y0 r0 x1 y1 r1; conic: angle x y.
    const std::vector<float>& geometry() const { return m_geometry; }
    const std::vector<GradientStop>& stops() const { return m_stops; }
    // Finite geometry and radii not below 0; an invalid gradient paints nothing.
    bool is_valid() const;
    // "linear(0 0, 10 0)[0 #ff0000ff, 1 #0000ffff]".
    std::string describe() const;

    bool operator==(const Gradient&) const = default;

private:
    GradientKind m_kind = GradientKind::Linear;
    std::vector<float> m_geometry;
    std::vector<GradientStop> m_stops;
};

using Paint = std::variant<Colour, Gradient>;

std::string describe(const Paint& paint);

}  // namespace framework::ui::canvas
