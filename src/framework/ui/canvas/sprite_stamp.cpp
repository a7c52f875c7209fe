#include "framework/ui/canvas/sprite_stamp.h"

#include "framework/ui/canvas/pixel_blend.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace framework::ui::canvas {

namespace {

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

// One row of a stamp: dst = src + dst·(255 − src alpha)/255 for each pixel. A clear source pixel
// leaves the target as it is and an opaque one replaces it, exactly, so no pixel needs a branch.
void blend_row(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, in 16-bit lanes with the raster engine's rounding (as its own SSE2 code).
    const __m128i colour_mask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i full = _mm_set1_epi32(255);
    for (; x + 4 <= count; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        __m128i alpha = _mm_sub_epi32(full, _mm_srli_epi32(source, 24));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(target, 8), alpha);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(target, colour_mask), alpha);
        ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
        rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
        const __m128i kept = _mm_or_si128(_mm_andnot_si128(colour_mask, ag), _mm_srli_epi16(rb, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_add_epi32(source, kept));
    }
#endif
    for (; x < count; ++x)
        dst[x] = src[x] + byte_mul(dst[x], 255 - (src[x] >> 24));
}

// The points whose picture reaches the area, ordered by row (a counting sort: the rows are few and
// the points many), keeping their order within a row.
std::vector<QPoint> by_row(std::span<const QPoint> given, QSize sprite, const QRect& area) {
    const int first_row = area.top() - sprite.height() + 1;
    const auto rows = static_cast<std::size_t>(area.height() + sprite.height() - 1);
    std::vector<std::uint32_t> starts(rows + 1, 0);
    const auto reaches = [&](const QPoint& point) {
        return point.y() >= first_row && point.y() <= area.bottom() && point.x() > area.left() - sprite.width() &&
               point.x() <= area.right();
    };
    for (const QPoint& point : given)
        if (reaches(point))
            ++starts[static_cast<std::size_t>(point.y() - first_row) + 1];
    for (std::size_t row = 0; row < rows; ++row)
        starts[row + 1] += starts[row];
    std::vector<QPoint> sorted(starts[rows]);
    for (const QPoint& point : given)
        if (reaches(point))
            sorted[starts[static_cast<std::size_t>(point.y() - first_row)]++] = point;
    return sorted;
}

}  // namespace

void stamp_sprite(QPainter& painter, const QImage& sprite, std::span<const QPoint> given, StampOrder order) {
    const std::optional<QRect> area = direct_area(painter, sprite);
    if (!area) {
        for (const QPoint& point : given)
            painter.drawImage(point, sprite);
        return;
    }
    if (area->isEmpty() || sprite.isNull())
        return;
    std::vector<QPoint> sorted;
    if (order == StampOrder::Any)
        sorted = by_row(given, sprite.size(), *area);
    const std::span<const QPoint> at = order == StampOrder::Any ? std::span<const QPoint>(sorted) : given;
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
            if (from >= to)
                continue;
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * target_stride);
            const auto* source =
                reinterpret_cast<const std::uint32_t*>(sprite_pixels + (y - point.y()) * sprite_stride);
            blend_row(row + from, source + (from - point.x()), to - from);
        }
    }
}

}  // namespace framework::ui::canvas
