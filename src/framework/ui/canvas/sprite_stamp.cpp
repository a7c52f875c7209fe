#include "framework/ui/canvas/sprite_stamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace framework::ui::canvas {

namespace {

// The four channels of x, each times a/255, rounded as the raster engine does.
std::uint32_t byte_mul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// The rectangle of the target the stamps may change, when the painter allows blending by hand.
std::optional<QRect> direct_area(QPainter& painter, const QImage& sprite) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || sprite.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const auto* target = static_cast<const QImage*>(device);
    if (target->format() != QImage::Format_ARGB32_Premultiplied || target->devicePixelRatio() != 1.0 ||
        painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !painter.deviceTransform().isIdentity())
        return std::nullopt;
    QRect area = target->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1)
            return std::nullopt;
        area &= clip.boundingRect();
    }
    if (const QPaintEngine* engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty()) {
        const QRegion system = engine->systemClip();
        if (system.rectCount() > 1)
            return std::nullopt;
        area &= system.boundingRect();
    }
    return area;
}

}  // namespace

void stamp_sprite(QPainter& painter, const QImage& sprite, std::span<const QPoint> given, StampOrder order) {
    std::vector<QPoint> sorted;
    if (order == StampOrder::Any) {
        sorted.assign(given.begin(), given.end());
        std::ranges::sort(sorted, [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    }
    const std::span<const QPoint> at = order == StampOrder::Any ? std::span<const QPoint>(sorted) : given;
    const std::optional<QRect> area = direct_area(painter, sprite);
    if (!area) {
        for (const QPoint& point : at)
            painter.drawImage(point, sprite);
        return;
    }
    if (area->isEmpty())
        return;
    // The painter's engine holds the image's pixels: write those (bits() could detach a copy).
    const auto* target = static_cast<const QImage*>(painter.device());
    auto* pixels = const_cast<uchar*>(target->constBits());
    const qsizetype target_stride = target->bytesPerLine();
    const uchar* sprite_pixels = sprite.constBits();
    const qsizetype sprite_stride = sprite.bytesPerLine();
    // Each row's run from its first to its last pixel that is not clear: the rest changes nothing.
    struct Run {
        int first = 0;
        int end = 0;
    };
    std::vector<Run> runs(static_cast<std::size_t>(sprite.height()));
    for (int y = 0; y < sprite.height(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(sprite_pixels + y * sprite_stride);
        Run& run = runs[static_cast<std::size_t>(y)];
        for (int x = 0; x < sprite.width(); ++x)
            if (source[x] != 0) {
                run.first = run.end == 0 ? x : run.first;
                run.end = x + 1;
            }
    }
    for (const QPoint& point : at) {
        const QRect placed = QRect(point, sprite.size()) & *area;
        if (placed.isEmpty())
            continue;
        for (int y = placed.top(); y <= placed.bottom(); ++y) {
            const Run run = runs[static_cast<std::size_t>(y - point.y())];
            const int from = std::max(placed.left(), point.x() + run.first);
            const int to = std::min(placed.right() + 1, point.x() + run.end);
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * target_stride);
            const auto* source =
                reinterpret_cast<const std::uint32_t*>(sprite_pixels + (y - point.y()) * sprite_stride);
            for (int x = from; x < to; ++x) {
                const std::uint32_t s = source[x - point.x()];
                if (s >= 0xff000000U)
                    row[x] = s;
                else if (s != 0)
                    row[x] = s + byte_mul(row[x], 255 - (s >> 24));
            }
        }
    }
}

}  // namespace framework::ui::canvas
