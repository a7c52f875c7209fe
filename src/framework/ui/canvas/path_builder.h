#pragma once
// PathBuilder: builds a QPainterPath with the HTML canvas's path rules: points are taken through the
// transform in force when each is added (so a translate in the middle of a path moves only what
// follows), a line or arc without a current point starts a subpath, arcs go clockwise from +x in
// radians (Qt's arcs go counter-clockwise in degrees), a whole turn or more draws the full circle, and
// rect and round_rect add a closed subpath and then start a new one at their corner.
// Non-finite arguments make the call do nothing; coordinates are clamped to ±MAX_COORDINATE.
// Engine thread (a plain builder used while painting).

#include "framework/ui/canvas/path.h"

#include <QPainterPath>
#include <QTransform>

#include <array>

namespace framework::ui::canvas {

class PathBuilder {
public:
    explicit PathBuilder(QPainterPath& path) : m_path(path) {}

    // Clears the path (begin_path).
    void begin();
    void move_to(float x, float y, const QTransform& t);
    void line_to(float x, float y, const QTransform& t);
    void arc(float cx, float cy, float radius, float start, float end, bool counter_clockwise, const QTransform& t);
    void round_rect(float x, float y, float w, float h, std::array<float, 4> radii, const QTransform& t);
    void rect(float x, float y, float w, float h, const QTransform& t);
    void close();

    // Adds a shared path's elements.
    void add(const Path2D& path, const QTransform& t);

private:
    void add_closed(const QPainterPath& piece, QPointF corner, const QTransform& t);

    QPainterPath& m_path;
    bool m_has_current = false;
};

// The sweep of an HTML arc in radians: positive clockwise, at most one whole turn.
double arc_sweep(double start, double end, bool counter_clockwise);

}  // namespace framework::ui::canvas
