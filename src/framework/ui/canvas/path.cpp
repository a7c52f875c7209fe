#include "framework/ui/canvas/path.h"

#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/number_text.h"

namespace framework::ui::canvas {

std::string describe(const PathElement& element) {
    auto values = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += " " + number_text(element.values[i]);
        return text;
    };
    switch (element.verb) {
    case PathVerb::move_to:
        return "M" + values(2);
    case PathVerb::line_to:
        return "L" + values(2);
    case PathVerb::arc:
        return "A" + values(5) + (element.counter_clockwise ? " ccw" : " cw");
    case PathVerb::round_rect:
        return "RR" + values(8);
    case PathVerb::rect:
        return "R" + values(4);
    case PathVerb::close:
        return "Z";
    }
    return "?";
}

void Path2D::push(const PathElement& element) {
    if (m_elements.size() >= MAX_PATH_ELEMENTS) {
        ++m_dropped;
        return;
    }
    m_elements.push_back(element);
}

void Path2D::move_to(float x, float y) { push({PathVerb::move_to, false, {x, y}}); }

void Path2D::line_to(float x, float y) { push({PathVerb::line_to, false, {x, y}}); }

void Path2D::arc(float cx, float cy, float radius, float start, float end, bool counter_clockwise) {
    push({PathVerb::arc, counter_clockwise, {cx, cy, radius, start, end}});
}

void Path2D::round_rect(float x, float y, float w, float h, std::array<float, 4> radii) {
    push({PathVerb::round_rect, false, {x, y, w, h, radii[0], radii[1], radii[2], radii[3]}});
}

void Path2D::round_rect(float x, float y, float w, float h, float radius) {
    round_rect(x, y, w, h, {radius, radius, radius, radius});
}

void Path2D::rect(float x, float y, float w, float h) { push({PathVerb::rect, false, {x, y, w, h}}); }

void Path2D::close_path() { push({PathVerb::close, false, {}}); }

}  // namespace framework::ui::canvas
