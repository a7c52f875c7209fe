#include "framework/ui/canvas/round_stroke.h"

#include "framework/ui/canvas/pixel_blend.h"

#include <QImage>
#include <QPainter>

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace framework::ui::canvas {

namespace {

// Points past this many device pixels from the image are not worth the float arithmetic below (and a
// float keeps a pixel's fraction only so far).
constexpr double MAX_DEVICE_COORDINATE = 1 << 20;

// Whether the transform keeps every length in the same ratio (no skew, no stretch along one axis), and
// that ratio.
bool keeps_shapes(const QTransform& t, double& scale) {
    if (t.type() == QTransform::TxProject)
        return false;
    const double x = t.m11() * t.m11() + t.m12() * t.m12();
    const double y = t.m21() * t.m21() + t.m22() * t.m22();
    const double cross = t.m11() * t.m21() + t.m12() * t.m22();
    if (!(x > 0) || std::abs(x - y) > 1e-9 * x || std::abs(cross) > 1e-9 * x)
        return false;
    scale = std::sqrt(x);
    return true;
}

// A row's coverage blended into a premultiplied ARGB row, source-over, and cleared for the next stroke.
// A coverage of 0 leaves the pixel exactly as it was.
__attribute__((target_clones("avx2", "default"))) void blend_over(std::uint32_t* out, std::uint8_t* coverage,
                                                                  int length, std::uint32_t colour) {
    for (int x = 0; x < length; ++x) {
        const std::uint32_t source = byte_mul(colour, coverage[x]);
        out[x] = source + byte_mul(out[x], 255 - (source >> 24));
        coverage[x] = 0;
    }
}

void blend_plus(std::uint32_t* out, std::uint8_t* coverage, int length, std::uint32_t colour) {
    for (int x = 0; x < length; ++x) {
        const std::uint32_t c = coverage[x];
        if (c != 0) {
            const std::uint32_t sum = add_saturated(out[x], colour);
            out[x] = c == 255 ? sum : interpolate(sum, c, out[x], 255 - c);
        }
        coverage[x] = 0;
    }
}

__attribute__((target_clones("avx2", "default"))) void blend_alpha(std::uint8_t* out, std::uint8_t* coverage,
                                                                   int length, std::uint32_t alpha, bool plus) {
    if (plus) {
        for (int x = 0; x < length; ++x) {
            const std::uint32_t source = (alpha * coverage[x] + 127) / 255;
            out[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, out[x] + source));
            coverage[x] = 0;
        }
        return;
    }
    for (int x = 0; x < length; ++x) {
        const std::uint32_t source = (alpha * coverage[x] + 127) / 255;
        out[x] = static_cast<std::uint8_t>(source + (out[x] * (255 - source) + 127) / 255);
        coverage[x] = 0;
    }
}

// The coverage of one stroke over its box of the image, a byte a pixel, kept per thread and all zeros
// between strokes: each row is cleared as it is blended. A wave crosses a row at places far apart, so
// each row is cut into at most 64 blocks, and only the columns each block's coverage spans are blended.
struct Coverage {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> blocks;  // per row, the blocks touched
    std::vector<int> first;             // per row and block, the columns touched, where touched
    std::vector<int> end;
    int block_columns = 32;
    int blocks_per_row = 1;

    void start(std::size_t width, std::size_t height) {
        if (bytes.size() < width * height)
            bytes.resize(width * height, 0);
        block_columns = std::max<int>(32, static_cast<int>((width + 63) / 64));
        blocks_per_row = static_cast<int>((width + static_cast<std::size_t>(block_columns) - 1) /
                                          static_cast<std::size_t>(block_columns));
        blocks.assign(height, 0);
        first.resize(height * static_cast<std::size_t>(blocks_per_row));
        end.resize(height * static_cast<std::size_t>(blocks_per_row));
    }
    // Columns x0 ... x1 - 1 of row (both from the box's corner) were touched.
    void touch(std::size_t row, int x0, int x1) {
        for (int block = x0 / block_columns; block * block_columns < x1; ++block) {
            const std::size_t at = row * static_cast<std::size_t>(blocks_per_row) + static_cast<std::size_t>(block);
            const int from = std::max(x0, block * block_columns);
            const int to = std::min(x1, (block + 1) * block_columns);
            const std::uint64_t bit = std::uint64_t{1} << block;
            if ((blocks[row] & bit) == 0) {
                blocks[row] |= bit;
                first[at] = from;
                end[at] = to;
            } else {
                first[at] = std::min(first[at], from);
                end[at] = std::max(end[at], to);
            }
        }
    }
};

// Pixels worked out at a time: a row of a segment is a few pixels long, so a whole vector's worth is
// worked out from where the row starts, or ends within the box (the pixels past the segment's reach
// come out uncovered and leave the row as it was).
constexpr int CHUNK = 8;

// One segment's rows over the box (a and b from its corner, in device pixels; half the width): on each
// row, the pixels whose centres lie within its box grown by the reach and within the reach of its line.
struct SegmentRows {
    float ax = 0;
    float ay = 0;
    float dx = 0;
    float dy = 0;
    float inverse_square = 0;
    float half = 0;
    float left = 0;
    float right = 0;
    float run = 0;
    float spread = 0;
    bool slanted = false;
    int first = 0;
    int last = -1;

    SegmentRows(float a_x, float a_y, float b_x, float b_y, float half_width, int width, int height)
        : ax(a_x), ay(a_y), dx(b_x - a_x), dy(b_y - a_y), half(half_width) {
        const float reach = half + 0.5F;
        left = std::min(a_x, b_x) - reach;
        right = std::max(a_x, b_x) + reach;
        const float square = dx * dx + dy * dy;
        inverse_square = square > 0.0F ? 1.0F / square : 0.0F;
        // Along a row, the centres within the reach of the segment's line lie between two crossings of
        // the band round it (where the segment is not level); the box holds the rest.
        slanted = std::abs(dy) > 1e-4F * std::abs(dx);
        run = slanted ? dx / dy : 0.0F;
        spread = slanted ? reach * std::sqrt(square) / std::abs(dy) : 0.0F;
        if (right < 0.0F || left > static_cast<float>(width))
            return;
        first = std::max(0, static_cast<int>(std::ceil(std::min(a_y, b_y) - reach - 0.5F)));
        last = std::min(height - 1, static_cast<int>(std::floor(std::max(a_y, b_y) + reach - 0.5F)));
    }

    // The columns x0 ... x1 of row y to work out; false when there are none.
    [[gnu::always_inline]] bool span(int y, int width, int& x0, int& x1) const {
        float lo = left;
        float hi = right;
        if (slanted) {
            const float along = ax + (static_cast<float>(y) + 0.5F - ay) * run;
            lo = std::max(lo, along - spread);
            hi = std::min(hi, along + spread);
        }
        x0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5F)));
        x1 = std::min(width - 1, static_cast<int>(std::floor(hi - 0.5F)));
        return x0 <= x1;
    }
};

// The coverage of the pixels by the segment, kept where it is more than the row holds: the part of a
// pixel-wide box round each centre's distance to the segment that lies within half the width of it.
[[gnu::always_inline]] inline std::uint8_t coverage_at(const SegmentRows& s, float px, float py) {
    const float t = std::min(1.0F, std::max(0.0F, (px * s.dx + py * s.dy) * s.inverse_square));
    const float ex = px - t * s.dx;
    const float ey = py - t * s.dy;
    const float d = std::sqrt(ex * ex + ey * ey);
    const float covered = std::min(d + 0.5F, s.half) - std::max(d - 0.5F, -s.half);
    return static_cast<std::uint8_t>(std::min(255, std::max(0, static_cast<std::int32_t>(covered * 255.0F + 0.5F))));
}

void cover_segment_plain(Coverage& coverage, int width, const SegmentRows& s) {
    for (int y = s.first; y <= s.last; ++y) {
        int x0 = 0;
        int x1 = 0;
        if (!s.span(y, width, x0, x1))
            continue;
        std::uint8_t* row = coverage.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const float py = static_cast<float>(y) + 0.5F - s.ay;
        for (int x = x0; x <= x1; ++x)
            row[x] = std::max(row[x], coverage_at(s, static_cast<float>(x) + 0.5F - s.ax, py));
        coverage.touch(static_cast<std::size_t>(y), x0, x1 + 1);
    }
}

// The same, eight pixels at a time (the box at least CHUNK wide), each as coverage_at works it out.
__attribute__((target("avx2"))) void cover_segment_avx2(Coverage& coverage, int width, const SegmentRows& s) {
    const __m256 steps = _mm256_setr_ps(0.5F, 1.5F, 2.5F, 3.5F, 4.5F, 5.5F, 6.5F, 7.5F);
    const __m256 dx = _mm256_set1_ps(s.dx);
    const __m256 dy = _mm256_set1_ps(s.dy);
    const __m256 inverse_square = _mm256_set1_ps(s.inverse_square);
    const __m256 half = _mm256_set1_ps(s.half);
    const __m256 minus_half = _mm256_set1_ps(-s.half);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0F);
    const __m256 pixel_half = _mm256_set1_ps(0.5F);
    const __m256 levels = _mm256_set1_ps(255.0F);
    for (int y = s.first; y <= s.last; ++y) {
        int x0 = 0;
        int x1 = 0;
        if (!s.span(y, width, x0, x1))
            continue;
        std::uint8_t* row = coverage.bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const __m256 py = _mm256_set1_ps(static_cast<float>(y) + 0.5F - s.ay);
        const __m256 py_dy = _mm256_mul_ps(py, dy);
        for (int x = x0; x <= x1; x += CHUNK) {
            const int from = std::min(x, width - CHUNK);
            const __m256 px = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(from) - s.ax), steps);
            __m256 t = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(px, dx), py_dy), inverse_square);
            t = _mm256_min_ps(one, _mm256_max_ps(zero, t));
            const __m256 ex = _mm256_sub_ps(px, _mm256_mul_ps(t, dx));
            const __m256 ey = _mm256_sub_ps(py, _mm256_mul_ps(t, dy));
            const __m256 d = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(ex, ex), _mm256_mul_ps(ey, ey)));
            const __m256 covered = _mm256_sub_ps(_mm256_min_ps(_mm256_add_ps(d, pixel_half), half),
                                                 _mm256_max_ps(_mm256_sub_ps(d, pixel_half), minus_half));
            // Truncated after adding a half, as coverage_at rounds; below 0 and above 255 saturate.
            const __m256i level = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(covered, levels), pixel_half));
            const __m256i words = _mm256_packus_epi32(level, level);
            const __m256i bytes = _mm256_packus_epi16(words, words);
            const __m128i eight = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
            std::uint8_t* out = row + from;
            const __m128i kept = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_max_epu8(kept, eight));
        }
        coverage.touch(static_cast<std::size_t>(y), x0, x1 + 1);
    }
}

void cover_segment(Coverage& coverage, int width, const SegmentRows& s, CoverageCode code) {
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    if (wide && code == CoverageCode::Fastest)
        cover_segment_avx2(coverage, width, s);
    else
        cover_segment_plain(coverage, width, s);
}

}  // namespace

bool is_round_polyline(const QPainterPath& path, const QPen& pen) {
    if (pen.joinStyle() != Qt::RoundJoin || pen.capStyle() != Qt::RoundCap || pen.brush().style() != Qt::SolidPattern ||
        !(pen.widthF() > 0))
        return false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!e.isMoveTo() && !e.isLineTo())
            return false;
    }
    return true;
}

bool can_stroke_round_polyline(QPainter& painter, const QPainterPath& path, const QPen& pen) {
    double scale = 0;
    return painter.testRenderHint(QPainter::Antialiasing) && plain_image_target(painter) &&
           keeps_shapes(painter.deviceTransform(), scale) && is_round_polyline(path, pen);
}

bool stroke_round_polyline(QPainter& painter, const QPainterPath& path, const QPen& pen, CoverageCode code) {
    if (!can_stroke_round_polyline(painter, path, pen))
        return false;
    QImage* image = plain_image_target(painter);
    const QTransform to_device = painter.deviceTransform();
    double scale = 1;
    keeps_shapes(to_device, scale);
    const double half = 0.5 * pen.widthF() * scale;
    const double reach = half + 0.5;
    const QRectF device_bounds = to_device.mapRect(path.controlPointRect());
    const double far = MAX_DEVICE_COORDINATE;
    if (!(std::abs(device_bounds.left()) < far && std::abs(device_bounds.right()) < far &&
          std::abs(device_bounds.top()) < far && std::abs(device_bounds.bottom()) < far && half < far))
        return false;

    // The colour as a fill of this painter blends it: its alpha times the painter's opacity, premultiplied.
    QRgba64 colour = pen.color().rgba64();
    const bool alpha_only = image->format() == QImage::Format_Alpha8;
    if (alpha_only && pen.color().alpha() == 255)
        colour = QRgba64::fromArgb32(0xffffffff);
    colour.setAlpha(static_cast<quint16>(std::lround(colour.alpha() * std::clamp(painter.opacity(), 0.0, 1.0))));
    const std::uint32_t premultiplied = qPremultiply(colour).toArgb32();
    const bool plus = painter.compositionMode() == QPainter::CompositionMode_Plus;
    if ((premultiplied >> 24) == 0 && !plus)
        return true;

    const QRect box = device_bounds.adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1).toAlignedRect() & image->rect();
    if (box.isEmpty())
        return true;
    // Past a few pixels of width the box is at least a chunk wide; a narrower one (a line along an
    // image's edge) is left to Qt.
    if (box.width() < CHUNK)
        return false;
    thread_local Coverage coverage;
    const std::size_t width = static_cast<std::size_t>(box.width());
    const std::size_t height = static_cast<std::size_t>(box.height());
    coverage.start(width, height);
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF point = to_device.map(QPointF(e.x, e.y)) - QPointF(box.topLeft());
        if (e.isLineTo())
            cover_segment(coverage, box.width(),
                          SegmentRows(static_cast<float>(last.x()), static_cast<float>(last.y()),
                                      static_cast<float>(point.x()), static_cast<float>(point.y()),
                                      static_cast<float>(half), box.width(), box.height()),
                          code);
        last = point;
    }

    // The image's pixels once: bits() checks for a shared copy on every call.
    uchar* const bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for (std::size_t row = 0; row < height; ++row) {
        uchar* line = bits + static_cast<qsizetype>(box.top() + static_cast<int>(row)) * stride;
        for (std::uint64_t touched = coverage.blocks[row]; touched != 0; touched &= touched - 1) {
            const std::size_t at = row * static_cast<std::size_t>(coverage.blocks_per_row) +
                                   static_cast<std::size_t>(__builtin_ctzll(touched));
            const int first = coverage.first[at];
            const int length = coverage.end[at] - first;
            std::uint8_t* bytes = coverage.bytes.data() + row * width + static_cast<std::size_t>(first);
            const int x = box.left() + first;
            if (alpha_only)
                blend_alpha(line + x, bytes, length, premultiplied >> 24, plus);
            else if (plus)
                blend_plus(reinterpret_cast<std::uint32_t*>(line) + x, bytes, length, premultiplied);
            else
                blend_over(reinterpret_cast<std::uint32_t*>(line) + x, bytes, length, premultiplied);
        }
    }
    return true;
}

}  // namespace framework::ui::canvas
