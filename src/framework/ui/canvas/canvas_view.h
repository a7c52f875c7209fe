#pragma once
// CanvasView: what a canvas element hosts. It runs the drawing function under the current owner at
// once and again whenever a reactive value it read changes, keeps the resulting Drawing, and counts a
// revision that changes whenever the picture must be painted again: a new drawing, a live Number of
// the drawing that changed (without running the function again), or an image that arrived. The element
// tree reads revision() in the effect that schedules its repaint, and calls paint() from its paint pass.
// Engine thread only; the effects belong to the owner current at create().

#include "framework/ui/canvas/drawing.h"
#include "framework/ui/canvas/image_cache.h"
#include "framework/ui/canvas/replay.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPainter;

namespace framework::ui::canvas {

class CanvasView {
public:
    using DrawFunction = std::function<Drawing()>;

    CanvasView() = default;

    // loader may be empty: images are then never drawn.
    static CanvasView create(DrawFunction draw, ImageLoader loader = {});

    // Tracked: changes whenever the picture must be painted again.
    std::uint64_t revision() const;
    // The last drawing; untracked.
    std::shared_ptr<const Drawing> drawing() const;
    // How many times the drawing function ran.
    std::uint64_t draw_count() const;

    // Paints the last drawing in the painter's current coordinates (canvas units).
    ReplayReport paint(QPainter& painter) const;
    // The same over a canvas of `size`, through the view's layer: painted again in many bands, or with
    // no new revision, the drawing is replayed once.
    ReplayReport paint(QPainter& painter, QSizeF size) const;
    // How many times paint(painter, size) replayed the drawing.
    std::uint64_t replay_count() const;
    // The picture as an image of size (canvas units) at scale device pixels per unit, over background.
    QImage render(QSize size, double scale = 1.0, QColor background = Qt::transparent) const;
    // The drawing's text dump.
    std::string dump() const;

    bool is_valid() const { return static_cast<bool>(m_state); }

    struct State;

private:
    explicit CanvasView(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    std::shared_ptr<State> m_state;
};

}  // namespace framework::ui::canvas
