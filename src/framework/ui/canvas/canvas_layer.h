#pragma once
// CanvasLayer: a canvas's own picture, kept between paints. The window paints in bands a few dozen rows
// high, and a canvas replayed straight onto it would be replayed once per band; the layer replays once
// per revision into an image at the painter's device scale and sub-pixel offset, and each band copies
// its rows. Like the HTML canvas, the drawing composites within its own transparent picture, which is
// then drawn with the painter's opacity and clip. A rotated or mirrored painter replays directly.
// The layer's image is its own, so its replay may run on threads of Qt's global pool, in strips of rows
// drawn at once, where Qt's raster engine fills without handing each large fill to that pool and
// waiting for it; the strips are cut where the last replay's strips would have cost alike.
// Engine thread (painting); one layer per canvas.

#include "framework/ui/canvas/replay.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace framework::ui::canvas {

// Where a layer's replay runs: the painting thread, or free threads of Qt's global pool, a strip of
// rows each, while the painting thread waits (only for a replay that reads no live numbers and asks no image cache).
enum class ReplayThread : std::uint8_t { Painting, Pool };

class CanvasLayer {
public:
    // Draws the picture in canvas units, starting as `start` says: replay(drawing, painter, ..., start).
    using Replay = std::function<ReplayReport(QPainter&, ReplayStart start)>;

    // Paints the picture of `revision` over (0, 0, size) in the painter's current coordinates;
    // `replay` runs only when the revision, the device scale, the size or the sub-pixel offset changed
    // since the last paint. Into the layer's own picture it starts from transparent pixels (the
    // layer's image still holds the last picture); a painter the layer cannot keep a picture for is
    // painted on directly, over what it holds.
    ReplayReport paint(QPainter& painter, QSizeF size, std::uint64_t revision, const Replay& replay,
                       ReplayThread thread = ReplayThread::Painting);

    // How many times the picture was replayed (for tests).
    std::uint64_t replays() const { return m_replays; }

private:
    struct Key {
        std::uint64_t revision = 0;
        QSize pixels;
        qreal scale_x = 0;
        qreal scale_y = 0;
        QPointF fraction;
        bool operator==(const Key&) const = default;
    };

    QImage m_image;
    // Where the last pool replay cut its strips, and what each strip cost (milliseconds of its thread).
    std::vector<int> m_cuts;
    std::vector<double> m_costs;
    bool m_cut_columns = false;
    Key m_key;
    bool m_valid = false;
    ReplayReport m_report;
    std::uint64_t m_replays = 0;
};

}  // namespace framework::ui::canvas
