#pragma once
// The map's kept picture: the last drawing replayed once into an image, with a margin around the view
// while the map is dragged, and painted from that image for as long as only the drag offsets move (a
// drag then costs one image copy a frame, not a replay of every country and dot). A new drawing, a
// new size or scale, or a drag past the margin replays it again. The image is placed at whole device
// pixels, so a drag by fractions of a pixel lands on the nearest one until the drag ends.
// Engine thread (painting); one per map element.

#include "framework/ui/canvas/drawing.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <memory>

class QPainter;

namespace tolvex::radio {

class MapPicture {
public:
    // Paints drawing (made for size) with the drag offsets now at pan, over background (the colour
    // the drawing fills its view with). Pan must be what the drawing's live offsets read; the caller
    // reads them untracked, as painting must subscribe nothing.
    void paint(const std::shared_ptr<const framework::ui::canvas::Drawing>& drawing, QPainter& painter, QSizeF size,
               QPointF pan, QColor background);

    // How many times the drawing was replayed into the image (tests and benchmarks).
    [[nodiscard]] int replays() const { return m_replays; }

private:
    void render(QSizeF size, double scale, QPointF pan, QColor background);

    std::shared_ptr<const framework::ui::canvas::Drawing> m_drawing;
    QImage m_image;
    QSizeF m_size;
    double m_scale = 1.0;
    QPointF m_pan;
    double m_margin = 0.0;
    int m_replays = 0;
};

}  // namespace tolvex::radio
