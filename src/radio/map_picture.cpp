#include "radio/map_picture.h"

#include "framework/ui/canvas/replay.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tolvex::radio {

namespace {

// The margin kept around the view once a drag begins: a quarter of its longer side.
double drag_margin(QSizeF size) {
    return std::ceil(std::max(size.width(), size.height()) / 4.0);
}

}  // namespace

void MapPicture::paint(const std::shared_ptr<const framework::ui::canvas::Drawing>& drawing, QPainter& painter,
                       QSizeF size, QPointF pan, QColor background) {
    if (!drawing || size.isEmpty())
        return;
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF moved = pan - m_pan;
    const bool kept = drawing == m_drawing && size == m_size && scale == m_scale && !m_image.isNull() &&
                      std::abs(moved.x()) <= m_margin && std::abs(moved.y()) <= m_margin;
    if (!kept) {
        m_drawing = drawing;
        render(size, scale, pan, background);
    }
    // The view's part of the image, moved by the offsets' change since it was made, in whole pixels.
    const QPointF shift(std::round((pan.x() - m_pan.x()) * scale) / scale,
                        std::round((pan.y() - m_pan.y()) * scale) / scale);
    const QRectF source((m_margin - shift.x()) * scale, (m_margin - shift.y()) * scale, size.width() * scale,
                        size.height() * scale);
    painter.drawImage(QRectF(QPointF(0, 0), size), m_image, source);
}

void MapPicture::render(QSizeF size, double scale, QPointF pan, QColor background) {
    // At rest the image is the view itself; once the offsets move, the view and a margin around it.
    m_margin = pan == QPointF(0, 0) ? 0.0 : drag_margin(size);
    m_size = size;
    m_scale = scale;
    m_pan = pan;
    const QSize pixels(static_cast<int>(std::ceil((size.width() + 2 * m_margin) * scale)),
                       static_cast<int>(std::ceil((size.height() + 2 * m_margin) * scale)));
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(scale);
    // The margin gets the background: the view's own background rectangle does not move with a drag.
    m_image.fill(Qt::transparent);
    if (m_margin > 0.0) {
        QPainter margin(&m_image);
        const QRectF whole(0, 0, size.width() + 2 * m_margin, size.height() + 2 * m_margin);
        QPainterPath band;
        band.addRect(whole);
        band.addRect(QRectF(m_margin, m_margin, size.width(), size.height()));
        margin.fillPath(band, background);
    }
    QPainter painter(&m_image);
    painter.translate(m_margin, m_margin);
    framework::ui::canvas::replay(*m_drawing, painter);
    ++m_replays;
}

}  // namespace tolvex::radio
