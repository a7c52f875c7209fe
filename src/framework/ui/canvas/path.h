#pragma once
// Path2D: a reusable path, built once and filled, stroked or clipped by several commands (a country's
// outline is filled twice and stroked once). Its coordinates are taken in the transform in force when
// a command uses it, as in the HTML canvas. Angles are radians, clockwise on screen.
// Plain value, shared by the commands that use it; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace framework::ui::canvas {

enum class PathVerb : std::uint8_t { MoveTo, LineTo, Arc, RoundRect, Rect, Close };

struct PathElement {
    PathVerb verb = PathVerb::MoveTo;
    bool counter_clockwise = false;  // arcs only
    // move_to, line_to: x y; arc: cx cy r start end; rect: x y w h;
    // round_rect: x y w h and the radii top-left, top-right, bottom-right, bottom-left.
    std::array<float, 8> values{};

    bool operator==(const PathElement&) const = default;
};

// The element's text as drawing dumps show it: "M 1 2", "L 3 4", "A 5 5 2 0 3.1415927 cw", "Z".
std::string describe(const PathElement& element);

class Path2D {
public:
    void move_to(float x, float y);
    void line_to(float x, float y);
    void arc(float cx, float cy, float radius, float start, float end, bool counter_clockwise = false);
    // Radii: top-left, top-right, bottom-right, bottom-left.
    void round_rect(float x, float y, float w, float h, std::array<float, 4> radii);
    void round_rect(float x, float y, float w, float h, float radius);
    void rect(float x, float y, float w, float h);
    void close_path();

    const std::vector<PathElement>& elements() const { return m_elements; }
    // Elements refused past MAX_PATH_ELEMENTS.
    std::size_t dropped() const { return m_dropped; }
    bool empty() const { return m_elements.empty(); }

    bool operator==(const Path2D&) const = default;

private:
    void push(const PathElement& element);

    std::vector<PathElement> m_elements;
    std::size_t m_dropped = 0;
};

}  // namespace framework::ui::canvas
