#pragma once
// Window shapes: which pixels of a top-level window belong to it, as a region in the window's logical
// coordinates. A shaped window is drawn and takes the pointer only inside its region; on X this goes
// through the shape extension (Qt's window mask), so no compositor is needed for a skin's round corners.
// The builders are pure and run on any thread; applying a shape is for the Qt main thread.

#include <QImage>
#include <QPolygonF>
#include <QRegion>
#include <QSize>
#include <QSizeF>

#include <vector>

class QWidget;

namespace framework::desktop {

// The opaque pixels of a picture (alpha above 0), enlarged `scale` times: the picture is drawn at that
// scale in the window. A picture without a single opaque pixel, or an empty one, gives the empty region,
// which leaves the window unshaped.
[[nodiscard]] QRegion shape_from_alpha(const QImage& picture, double scale = 1.0);

// The pixels of a `grid`-sized picture whose centres lie inside at least one polygon (even-odd rule within
// a polygon, union between them), enlarged `scale` times. No polygons, or none that holds a pixel
// centre, give the empty region.
[[nodiscard]] QRegion shape_from_polygons(const std::vector<QPolygonF>& polygons, QSize grid, double scale = 1.0);

// The pixels whose centres lie inside a `size` rectangle with corners rounded by `radius` (held to half
// the shorter side), as a card with rounded corners is drawn. An empty size gives the empty region.
[[nodiscard]] QRegion shape_from_rounded_rect(QSizeF size, double radius);

// Gives the window the shape; the empty region makes it whole again. Setting the shape it already has
// costs nothing.
void apply_window_shape(QWidget& window, const QRegion& shape);

}  // namespace framework::desktop
