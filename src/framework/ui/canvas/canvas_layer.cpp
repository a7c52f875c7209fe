#include "framework/ui/canvas/canvas_layer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <cmath>
#include <exception>

namespace framework::ui::canvas {

namespace {

// Past this many device pixels a layer would cost more memory than replaying per band costs time.
constexpr qint64 MAX_LAYER_PIXELS = qint64{4096} * 4096;

// Qt's raster engine splits any fill of more than about 96 spans over the global thread pool and waits
// for it, unless the painting thread is one of that pool's; on a busy machine the hand-overs cost more
// than the fills. Run on a free pool thread, the whole replay fills in one go. With no thread free
// (or when already on one) it runs here, as before.
ReplayReport run_on_pool_thread(const std::function<ReplayReport()>& run) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread()))
        return run();
    ReplayReport report;
    std::exception_ptr failure;
    QSemaphore done;
    const bool started = pool->tryStart([&] {
        try {
            report = run();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    if (!started)
        return run();
    done.acquire();
    if (failure)
        std::rethrow_exception(failure);
    return report;
}

}  // namespace

ReplayReport CanvasLayer::paint(QPainter& painter, QSizeF size, std::uint64_t revision, const Replay& replay,
                                ReplayThread thread) {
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
        const QPainter::RenderHints hints = painter.renderHints();
        const auto draw = [&] {
            m_image.fill(Qt::transparent);
            QPainter layer(&m_image);
            layer.setRenderHints(hints);
            layer.setTransform(QTransform(key.scale_x, 0, 0, key.scale_y, fraction.x(), fraction.y()));
            return replay(layer);
        };
        m_report = thread == ReplayThread::Pool ? run_on_pool_thread(draw) : draw();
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
