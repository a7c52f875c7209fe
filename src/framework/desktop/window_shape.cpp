#include "framework/desktop/window_shape.h"

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace framework::desktop {

namespace {

// One row's inside pixels as half-open column spans, left to right, never touching.
struct Span {
    int begin = 0;
    int end = 0;

    bool operator==(const Span&) const = default;
};

using RowSpans = std::vector<Span>;

RowSpans spans_of_row(const std::vector<std::uint8_t>& inside) {
    RowSpans spans;
    const int width = int(inside.size());
    for (int x = 0; x < width;) {
        if (!inside[std::size_t(x)]) {
            ++x;
            continue;
        }
        const int begin = x;
        while (x < width && inside[std::size_t(x)])
            ++x;
        spans.push_back({begin, x});
    }
    return spans;
}

// A scaled span starts at the pixel that holds its start and ends past the pixel that holds its end,
// so a shrunk picture keeps every pixel it covers at all.
int scaled_start(int coordinate, double scale) {
    return int(std::floor(coordinate * scale));
}

int scaled_end(int coordinate, double scale) {
    return int(std::ceil(coordinate * scale));
}

// Collects rows into a region, one band per run of rows with the same spans. At a whole scale the bands
// go to QRegion::setRects as X keeps them (sorted by top then left, one height per band, none touching
// sideways); a fractional scale can make neighbouring bands overlap, so they are united instead.
class ShapeBands {
public:
    explicit ShapeBands(double scale) : m_scale(scale), m_is_whole(scale == std::floor(scale)) {}

    void add_row(int row, RowSpans spans) {
        if (!m_spans.empty() && spans == m_spans && row == m_end) {
            m_end = row + 1;
            return;
        }
        flush();
        m_begin = row;
        m_end = row + 1;
        m_spans = std::move(spans);
    }

    QRegion region() {
        flush();
        QRegion region;
        if (m_is_whole) {
            if (!m_rects.empty())
                region.setRects(m_rects.data(), int(m_rects.size()));
            return region;
        }
        for (const QRect& rect : m_rects)
            region += rect;
        return region;
    }

private:
    void flush() {
        const int top = scaled_start(m_begin, m_scale);
        const int bottom = scaled_end(m_end, m_scale);
        const std::size_t band_start = m_rects.size();
        for (const Span& span : m_spans) {
            const int left = scaled_start(span.begin, m_scale);
            const int right = scaled_end(span.end, m_scale);
            // Shrinking can make two spans meet; X wants them as one rectangle.
            if (m_rects.size() > band_start && m_rects.back().right() + 1 >= left) {
                m_rects.back().setRight(std::max(m_rects.back().right(), right - 1));
                continue;
            }
            m_rects.push_back(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        }
        m_spans.clear();
    }

    double m_scale;
    bool m_is_whole;
    int m_begin = 0;
    int m_end = 0;
    RowSpans m_spans;
    std::vector<QRect> m_rects;
};

bool usable_scale(double scale) {
    return std::isfinite(scale) && scale > 0;
}

// The columns of one row whose centres lie inside the polygon, added to `inside`. A crossing strictly
// to the right of a pixel's centre flips it, so a centre on a left edge is inside and one on a right
// edge is outside. The crossings are worked out in single precision, as the skins' own masks are.
void mark_polygon_row(const QPolygonF& polygon, int row, std::vector<float>& crossings,
                      std::vector<std::uint8_t>& inside) {
    const auto py = float(row) + 0.5f;
    crossings.clear();
    const qsizetype count = polygon.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[i == 0 ? count - 1 : i - 1];
        const auto ay = float(a.y());
        const auto by = float(b.y());
        if ((ay > py) == (by > py))
            continue;
        const auto ax = float(a.x());
        const auto bx = float(b.x());
        crossings.push_back((py - ay) * (bx - ax) / (by - ay) + ax);
    }
    if (crossings.empty())
        return;
    std::sort(crossings.begin(), crossings.end());
    // Walks the columns with the count of crossings at or left of the centre; the rest lie right of it.
    std::size_t at_or_left = 0;
    const std::size_t width = inside.size();
    for (std::size_t column = 0; column < width; ++column) {
        const auto px = float(column) + 0.5f;
        while (at_or_left < crossings.size() && !(crossings[at_or_left] > px))
            ++at_or_left;
        if ((crossings.size() - at_or_left) % 2 == 1)
            inside[column] = 1;
    }
}

}  // namespace

QRegion shape_from_alpha(const QImage& picture, double scale) {
    if (picture.isNull() || !usable_scale(scale))
        return {};
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    std::vector<std::uint8_t> inside(std::size_t(width), 0);
    ShapeBands bands(scale);
    for (int row = 0; row < image.height(); ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int x = 0; x < width; ++x)
            inside[std::size_t(x)] = qAlpha(pixels[x]) > 0 ? 1 : 0;
        bands.add_row(row, spans_of_row(inside));
    }
    return bands.region();
}

QRegion shape_from_polygons(const std::vector<QPolygonF>& polygons, QSize grid, double scale) {
    if (grid.isEmpty() || !usable_scale(scale))
        return {};
    std::vector<std::uint8_t> inside(std::size_t(grid.width()), 0);
    std::vector<float> crossings;
    ShapeBands bands(scale);
    for (int row = 0; row < grid.height(); ++row) {
        std::fill(inside.begin(), inside.end(), 0);
        for (const QPolygonF& polygon : polygons)
            mark_polygon_row(polygon, row, crossings, inside);
        bands.add_row(row, spans_of_row(inside));
    }
    return bands.region();
}

QRegion shape_from_rounded_rect(QSizeF size, double radius) {
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return {};
    const double r = std::isfinite(radius) ? std::clamp(radius, 0.0, std::min(size.width(), size.height()) / 2) : 0.0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), r, r);
    const QList<QPolygonF> polygons = outline.toFillPolygons();
    return shape_from_polygons(std::vector<QPolygonF>(polygons.begin(), polygons.end()),
                               QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
}

void apply_window_shape(QWidget& window, const QRegion& shape) {
    if (window.mask() == shape)
        return;
    if (shape.isEmpty())
        window.clearMask();
    else
        window.setMask(shape);
}

}  // namespace framework::desktop
