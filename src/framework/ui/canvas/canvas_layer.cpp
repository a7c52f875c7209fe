#include "framework/ui/canvas/canvas_layer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace framework::ui::canvas {

namespace {

// Past this many device pixels a layer would cost more memory than replaying per band costs time.
constexpr qint64 MAX_LAYER_PIXELS = qint64{4096} * 4096;

}  // namespace

ReplayReport CanvasLayer::paint(QPainter& painter, QSizeF size, std::uint64_t revision, const Replay& replay) {
    const QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxScale || !(to_device.m11() > 0) || !(to_device.m22() > 0) ||
        !(size.width() > 0) || !(size.height() > 0))
        return replay(painter);
    const QPointF origin = to_device.map(QPointF(0, 0));
    const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
    const QPointF fraction = origin - whole;
    const double width = std::ceil(size.width() * to_device.m11() + fraction.x());
    const double height = std::ceil(size.height() * to_device.m22() + fraction.y());
    if (!(width * height <= static_cast<double>(MAX_LAYER_PIXELS)) || !std::isfinite(whole.x()) ||
        !std::isfinite(whole.y()))
        return replay(painter);
    const Key key{revision, QSize(static_cast<int>(width), static_cast<int>(height)), to_device.m11(), to_device.m22(),
                  fraction};
    if (!m_valid || !(key == m_key)) {
        if (m_image.size() != key.pixels)
            m_image = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        QPainter layer(&m_image);
        layer.setRenderHints(painter.renderHints());
        layer.setTransform(QTransform(key.scale_x, 0, 0, key.scale_y, fraction.x(), fraction.y()));
        m_report = replay(layer);
        layer.end();
        m_key = key;
        m_valid = true;
        ++m_replays;
    }
    // Device pixels: the layer lands on whole pixels, its sub-pixel offset is inside it.
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.drawImage(whole, m_image);
    painter.restore();
    return m_report;
}

}  // namespace framework::ui::canvas
