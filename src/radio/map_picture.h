#pragma once
// The map's kept picture: the last drawing replayed once into an image, with a margin around the view
// while the map is dragged, and painted from that image for as long as only the drag offsets move (a
// drag then costs one image copy a frame, not a replay of every country and dot). A new drawing, a
// new size or scale, or a drag past the margin replays it again. The image is placed at whole device
// pixels, so a drag by fractions of a pixel lands on the nearest one until the drag ends.
// The countries (the drawing's part before map_stations_start) are kept as an image of their own once
// two drawings in a row have the same ones: while only the stations change (the pointer over a dot, a
// selected dot, new stations) a replay copies that image and paints the stations over it.
// Engine thread (painting); one per map element.

#include "framework/ui/canvas/drawing.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cstddef>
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

    // How many times the drawing was replayed into the image, and how many of those painted only the
    // stations over the kept countries (tests and benchmarks).
    [[nodiscard]] int replays() const { return m_replays; }
    [[nodiscard]] int station_replays() const { return m_station_replays; }

private:
    // Where and how large the image is: the view, its margin, the scale and the offsets it was made at.
    struct Frame {
        QSizeF size;
        double scale = 1.0;
        QPointF pan;
        double margin = 0.0;
        bool operator==(const Frame&) const = default;
    };

    void render(const std::shared_ptr<const framework::ui::canvas::Drawing>& drawing, const Frame& frame,
                QColor background);
    // The image cleared for a frame, with the background in its margin (left as it is where the
    // drawing's own opaque background will cover it).
    static void clear(QImage& image, const Frame& frame, QColor background);

    std::shared_ptr<const framework::ui::canvas::Drawing> m_drawing;
    QImage m_image;
    Frame m_frame;
    // The countries of m_drawing, made for m_frame, when kept (not while they last changed).
    QImage m_land;
    bool m_land_kept = false;
    int m_replays = 0;
    int m_station_replays = 0;
};

}  // namespace tolvex::radio
