#include "framework/ui/canvas/canvas_layer.h"

#include "framework/ui/canvas/strip_cuts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <vector>

namespace framework::ui::canvas {

namespace {

// Past this many device pixels a layer would cost more memory than replaying per band costs time.
constexpr qint64 MAX_LAYER_PIXELS = qint64{4096} * 4096;

// Below this many pixels across a strip of its own costs more than it saves: every strip walks every
// command, and a shadow is worked with its blur's reach around each strip it crosses. A frame keeps at
// most two cores busy: four strips took a third less wall time than two for a third more processor
// time, on a machine where the player is seldom the only thing running.
constexpr int MIN_STRIP_PIXELS = 128;
constexpr int MAX_STRIPS = 2;

// Runs run(0) ... run(count - 1) on free threads of Qt's global pool while this thread waits; a strip
// no thread is free for (or all of them, when already on a pool thread) runs here. On a pool thread Qt's
// raster engine fills without handing each fill of more than about 96 spans to that same pool and
// waiting for it, which on a busy machine costs more than the fills. The report is the first strip's:
// every strip replays the same commands.
ReplayReport run_on_pool_threads(int count, const std::function<ReplayReport(int)>& run) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        ReplayReport first;
        for (int i = 0; i < count; ++i) {
            const ReplayReport report = run(i);
            if (i == 0)
                first = report;
        }
        return first;
    }
    std::vector<ReplayReport> reports(static_cast<std::size_t>(count));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(count));
    QSemaphore done;
    int started = 0;
    std::vector<int> here;
    for (int i = 0; i < count; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const bool on_pool = pool->tryStart([&, i, slot] {
            try {
                reports[slot] = run(i);
            } catch (...) {
                failures[slot] = std::current_exception();
            }
            done.release();
        });
        if (on_pool)
            ++started;
        else
            here.push_back(i);
    }
    for (const int i : here) {
        try {
            reports[static_cast<std::size_t>(i)] = run(i);
        } catch (...) {
            failures[static_cast<std::size_t>(i)] = std::current_exception();
        }
    }
    done.acquire(started);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return reports.front();
}

// How many strips a pool replay `length` pixels along its longer side is split into: one per thread the
// pool may run.
int strip_count(int length) {
    const QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool ? pool->maxThreadCount() : 1;
    return std::clamp(std::min(threads, length / MIN_STRIP_PIXELS), 1, MAX_STRIPS);
}

// The calling thread's processor time: what a strip cost, whatever else the machine ran meanwhile.
double thread_milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

ReplayReport CanvasLayer::paint(QPainter& painter, QSizeF size, std::uint64_t revision, const Replay& replay,
                                ReplayThread thread) {
    const QTransform to_device = painter.deviceTransform();
    if (to_device.type() > QTransform::TxScale || !(to_device.m11() > 0) || !(to_device.m22() > 0) ||
        !(size.width() > 0) || !(size.height() > 0))
        return replay(painter, ReplayStart::OverTarget);
    const QPointF origin = to_device.map(QPointF(0, 0));
    const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
    const QPointF fraction = origin - whole;
    const double width = std::ceil(size.width() * to_device.m11() + fraction.x());
    const double height = std::ceil(size.height() * to_device.m22() + fraction.y());
    if (!(width * height <= static_cast<double>(MAX_LAYER_PIXELS)) || !std::isfinite(whole.x()) ||
        !std::isfinite(whole.y()))
        return replay(painter, ReplayStart::OverTarget);
    const Key key{revision, QSize(static_cast<int>(width), static_cast<int>(height)), to_device.m11(), to_device.m22(),
                  fraction};
    if (!m_valid || !(key == m_key)) {
        if (m_image.size() != key.pixels)
            m_image = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
        const QPainter::RenderHints hints = painter.renderHints();
        // Each strip is an image over its own part of the layer, so no clip is needed and strips drawn
        // at once never touch each other's pixels; every command is per pixel (a shadow's mask is made
        // from the shape, not from what is drawn), so the strips add up to the picture drawn whole. The
        // layer is cut across its longer side: a tall shape then mostly lies in one strip of a wide
        // canvas, and its shadow is worked once.
        const bool columns = key.pixels.width() > key.pixels.height();
        const int length = columns ? key.pixels.width() : key.pixels.height();
        const int strips = thread == ReplayThread::Pool ? strip_count(length) : 1;
        // Cut where the last replay's strips would have cost alike (see strip_cuts.h).
        if (m_cuts.size() != static_cast<std::size_t>(strips) + 1 || m_cuts.back() != length ||
            m_cut_columns != columns)
            m_cuts = even_cuts(length, strips);
        else if (m_costs.size() == static_cast<std::size_t>(strips))
            m_cuts = balanced_cuts(m_cuts, m_costs, MIN_STRIP_PIXELS);
        m_cut_columns = columns;
        m_costs.assign(static_cast<std::size_t>(strips), 0.0);
        uchar* const bits = m_image.bits();
        const qsizetype stride = m_image.bytesPerLine();
        const auto draw_strip = [&](int index) {
            const double began = thread_milliseconds();
            const int start = m_cuts[static_cast<std::size_t>(index)];
            const int end = m_cuts[static_cast<std::size_t>(index) + 1];
            const QPoint corner = columns ? QPoint(start, 0) : QPoint(0, start);
            const QSize pixels =
                columns ? QSize(end - start, key.pixels.height()) : QSize(key.pixels.width(), end - start);
            QImage part(bits + corner.y() * stride + corner.x() * 4, pixels.width(), pixels.height(), stride,
                        QImage::Format_ARGB32_Premultiplied);
            QPainter layer(&part);
            layer.setRenderHints(hints);
            layer.setTransform(
                QTransform(key.scale_x, 0, 0, key.scale_y, fraction.x() - corner.x(), fraction.y() - corner.y()));
            const ReplayReport report = replay(layer, ReplayStart::FromTransparent);
            m_costs[static_cast<std::size_t>(index)] = thread_milliseconds() - began;
            return report;
        };
        m_report = thread == ReplayThread::Pool ? run_on_pool_threads(strips, draw_strip) : draw_strip(0);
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
