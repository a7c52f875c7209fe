/*
 * Records path calls as a flat list of elements and turns single elements into text. Each drawing
 * method packs its arguments into one PathElement and passes it to push, which alone enforces the
 * cap. Nothing is checked or transformed here; the numbers are stored as given.
 */
#include "framework/ui/canvas/path.h"

#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/number_text.h"

namespace framework::ui::canvas {

std::string describe(const PathElement& element) {
    // Writes the first count values, each after a space, so the verb's letter can be put directly
    // in front. The counts below must match the slots that the Path2D methods fill.
    auto values = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += " " + number_text(element.values[i]);
        return text;
    };
    switch (element.verb) {
        case PathVerb::MoveTo:
            return "M" + values(2);
        case PathVerb::LineTo:
            return "L" + values(2);
        case PathVerb::Arc:
            return "A" + values(5) + (element.counter_clockwise ? " ccw" : " cw");
        case PathVerb::RoundRect:
            return "RR" + values(8);
        case PathVerb::Rect:
            return "R" + values(4);
        case PathVerb::Close:
            return "Z";
    }
    return "?";
}

void Path2D::push(const PathElement& element) {
    if (m_elements.size() >= MAX_PATH_ELEMENTS) {
        // The count takes part in the defaulted comparison, so a path cut short differs from one
        // that ended exactly at the cap.
        ++m_dropped;
        return;
    }
    m_elements.push_back(element);
}

void Path2D::move_to(float x, float y) {
    // Slots not listed are zero-filled, here and in the methods below, so comparing two elements
    // never depends on leftovers.
    push({PathVerb::MoveTo, false, {x, y}});
}

void Path2D::line_to(float x, float y) {
    push({PathVerb::LineTo, false, {x, y}});
}

void Path2D::arc(float cx, float cy, float radius, float start, float end, bool counter_clockwise) {
    push({PathVerb::Arc, counter_clockwise, {cx, cy, radius, start, end}});
}

void Path2D::round_rect(float x, float y, float w, float h, std::array<float, 4> radii) {
    push({PathVerb::RoundRect, false, {x, y, w, h, radii[0], radii[1], radii[2], radii[3]}});
}

void Path2D::round_rect(float x, float y, float w, float h, float radius) {
    round_rect(x, y, w, h, {radius, radius, radius, radius});
}

void Path2D::rect(float x, float y, float w, float h) {
    push({PathVerb::Rect, false, {x, y, w, h}});
}

void Path2D::close_path() {
    push({PathVerb::Close, false, {}});
}

}  // namespace framework::ui::canvas
