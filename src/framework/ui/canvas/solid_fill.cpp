#include "framework/ui/canvas/solid_fill.h"

#include "framework/ui/canvas/gradient_spans.h"
#include "framework/ui/canvas/pixel_blend.h"

#include <QGradient>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRgba64>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace framework::ui::canvas {

namespace {

// FreeType's rasteriser works in 1/256 pixel within 32 bits; past this many device pixels from the
// origin Qt fills instead.
constexpr double MAX_DEVICE_COORDINATE = 1 << 20;
// An outline's points and contours are counted in shorts.
constexpr int MAX_OUTLINE_COUNT = SHRT_MAX;

struct Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0)
            handle = nullptr;
    }
    ~Library() {
        if (handle)
            FT_Done_FreeType(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

FT_Library library() {
    thread_local Library per_thread;
    return per_thread.handle;
}

struct Outline {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
};

// Qt's raster engine flattens curves to lines within a quarter of a device pixel before it rasterises
// them; FreeType would render them exactly, which differs at a circle's rim by up to a dozen levels. So
// curves are flattened here the way Qt's outline mapper does (halving until flat enough, nine levels
// at most), in user space with the threshold scaled by the transform.
struct Cubic {
    QPointF p1, p2, p3, p4;
    void split(Cubic& first, Cubic& second) const {
        const QPointF c = (p2 + p3) * 0.5;
        const QPointF a = (p1 + p2) * 0.5;
        const QPointF b = (p3 + p4) * 0.5;
        const QPointF start = p1, end = p4;
        first.p1 = start;
        first.p2 = a;
        second.p4 = end;
        second.p3 = b;
        first.p3 = (a + c) * 0.5;
        second.p2 = (b + c) * 0.5;
        first.p4 = second.p1 = (first.p3 + second.p2) * 0.5;
    }
};

template <class Add>
void flatten(const Cubic& curve, double threshold, Add&& add) {
    Cubic stack[10];
    int levels[10];
    stack[0] = curve;
    levels[0] = 9;
    int top = 0;
    while (top >= 0) {
        Cubic& b = stack[top];
        const double dx = b.p4.x() - b.p1.x();
        const double dy = b.p4.y() - b.p1.y();
        double length = std::abs(dx) + std::abs(dy);
        double deviation = 0;
        if (length > 1.0) {
            deviation = std::abs(dx * (b.p1.y() - b.p2.y()) - dy * (b.p1.x() - b.p2.x())) +
                        std::abs(dx * (b.p1.y() - b.p3.y()) - dy * (b.p1.x() - b.p3.x()));
        } else {
            deviation = std::abs(b.p1.x() - b.p2.x()) + std::abs(b.p1.y() - b.p2.y()) + std::abs(b.p1.x() - b.p3.x()) +
                        std::abs(b.p1.y() - b.p3.y());
            length = 1.0;
        }
        if (deviation < threshold * length || levels[top] == 0) {
            add(b.p4);
            --top;
        } else {
            b.split(stack[top + 1], b);
            levels[top + 1] = --levels[top];
            ++top;
        }
    }
}

// How much the transform enlarges, as Qt's raster engine reckons it for its curve threshold.
double scale_of(const QTransform& t) {
    if (t.type() <= QTransform::TxTranslate)
        return 1.0;
    if (t.type() == QTransform::TxScale)
        return std::max(std::abs(t.m11()), std::abs(t.m22()));
    const double x = t.m11() * t.m11() + t.m21() * t.m21();
    const double y = t.m12() * t.m12() + t.m22() * t.m22();
    return std::sqrt(std::max(x, y));
}

// The path, mapped to device pixels and flattened, as FreeType's outline (26.6 fixed point, y upwards);
// false when it is too large.
bool to_outline(const QPainterPath& path, const QTransform& to_device, Outline& out) {
    out.points.clear();
    out.tags.clear();
    out.contours.clear();
    const double scale = scale_of(to_device);
    const double threshold = scale > 0 ? 0.25 / scale : 0.25;
    bool fits = true;
    // A move and a scale (a layer's usual transform) mapped in line, as QTransform::map works them out,
    // rather than by a call for each of the outline's thousands of points.
    const bool scales = to_device.type() <= QTransform::TxScale;
    const double m11 = to_device.m11();
    const double m22 = to_device.m22();
    const double dx = to_device.dx();
    const double dy = to_device.dy();
    const auto add = [&](QPointF user) {
        const QPointF p = scales ? QPointF(m11 * user.x() + dx, m22 * user.y() + dy) : to_device.map(user);
        if (!(std::abs(p.x()) < MAX_DEVICE_COORDINATE && std::abs(p.y()) < MAX_DEVICE_COORDINATE)) {
            fits = false;
            return;
        }
        out.points.push_back({std::lround(p.x() * 64), std::lround(-p.y() * 64)});
        out.tags.push_back(FT_CURVE_TAG_ON);
    };
    const int count = path.elementCount();
    QPointF last;
    for (int i = 0; i < count && fits; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!out.points.empty())
                out.contours.push_back(static_cast<short>(out.points.size() - 1));
        } else if (out.points.empty()) {
            return false;
        }
        if (e.isCurveTo() && i + 2 < count) {
            flatten({last, e, path.elementAt(i + 1), path.elementAt(i + 2)}, threshold, add);
            last = path.elementAt(i + 2);
            i += 2;
        } else {
            add(e);
            last = e;
        }
        if (out.points.size() > static_cast<std::size_t>(MAX_OUTLINE_COUNT) ||
            out.contours.size() >= static_cast<std::size_t>(MAX_OUTLINE_COUNT))
            return false;
    }
    if (!out.points.empty())
        out.contours.push_back(static_cast<short>(out.points.size() - 1));
    return fits;
}

struct Blend {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int left = 0;  // the target's columns and rows
    int right = 0;
    int top = 0;
    int bottom = 0;
    std::uint32_t colour = 0;  // premultiplied
    // A gradient's colours, fetched span by span into the buffer, in place of the one colour.
    const GradientSpans* gradient = nullptr;
    std::vector<std::uint32_t>* colours = nullptr;
    bool plus = false;
    bool alpha_only = false;
};

// Spans shorter than this are blended in place rather than by the vectorised loop.
constexpr int SHORT_SPAN = 8;

// Blends one span of coverage onto a premultiplied ARGB row as Qt's solid fills do.
[[gnu::always_inline]] inline void blend_argb(std::uint32_t* row, int length, std::uint32_t colour,
                                              std::uint32_t coverage, bool plus) {
    if (plus) {
        for (int i = 0; i < length; ++i) {
            const std::uint32_t sum = add_saturated(row[i], colour);
            row[i] = coverage == 255 ? sum : interpolate(sum, coverage, row[i], 255 - coverage);
        }
        return;
    }
    const std::uint32_t source = coverage == 255 ? colour : byte_mul(colour, coverage);
    if ((source >> 24) == 255) {
        std::fill(row, row + length, source);
        return;
    }
    // An edge's spans are a pixel or two: the vectorised loop's call through its resolver costs more.
    if (length < SHORT_SPAN) {
        const std::uint32_t keep = 255 - (source >> 24);
        for (int i = 0; i < length; ++i)
            row[i] = source + byte_mul(row[i], keep);
        return;
    }
    blend_colour_over(row, length, source);
}

void blend_alpha(uchar* row, int length, std::uint32_t alpha, std::uint32_t coverage, bool plus) {
    const std::uint32_t source = (alpha * coverage + 127) / 255;
    if (plus)
        add_alpha_row(row, length, source);
    else
        blend_alpha_row(row, length, source);
}

// Blends columns x0 ... x1 - 1 of a row at one coverage.
[[gnu::always_inline]] inline void blend_span(const Blend& b, int row, int x0, int x1, std::uint32_t coverage) {
    uchar* line = b.bits + static_cast<qsizetype>(row) * b.stride;
    if (b.alpha_only) {
        blend_alpha(line + x0, x1 - x0, b.colour >> 24, coverage, b.plus);
    } else if (b.gradient && b.gradient->is_uniform_along_rows()) {
        blend_argb(reinterpret_cast<std::uint32_t*>(line) + x0, x1 - x0, b.gradient->row_colour(x0, row), coverage,
                   b.plus);
    } else if (b.gradient) {
        if (!b.gradient->narrow_to_reach(row, x0, x1))
            return;
        b.colours->resize(static_cast<std::size_t>(x1 - x0));
        b.gradient->fetch(x0, row, x1 - x0, b.colours->data());
        auto* out = reinterpret_cast<std::uint32_t*>(line) + x0;
        if (b.plus)
            blend_colours_plus(out, b.colours->data(), x1 - x0, coverage);
        else
            blend_colours_over(out, b.colours->data(), x1 - x0, coverage);
    } else {
        blend_argb(reinterpret_cast<std::uint32_t*>(line) + x0, x1 - x0, b.colour, coverage, b.plus);
    }
}

void blend_spans(int y, int count, const FT_Span* spans, void* user) {
    const auto& b = *static_cast<const Blend*>(user);
    const int row = -y - 1;  // FreeType counts rows upwards
    if (row < b.top || row >= b.bottom)
        return;
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max(b.left, static_cast<int>(spans[i].x));
        const int x1 = std::min(b.right, spans[i].x + static_cast<int>(spans[i].len));
        if (x1 > x0 && spans[i].coverage != 0)
            blend_span(b, row, x0, x1, spans[i].coverage);
    }
}

// Whether every colour the brush paints is opaque (an alpha-only target then needs no colour).
bool is_opaque(const QBrush& brush) {
    if (brush.style() == Qt::SolidPattern)
        return brush.color().alpha() == 255;
    const QGradient* gradient = brush.gradient();
    if (!gradient)
        return false;
    const QGradientStops stops = gradient->stops();
    return !stops.isEmpty() && std::all_of(stops.begin(), stops.end(),
                                           [](const QGradientStop& stop) { return stop.second.alpha() == 255; });
}

// The colour a fill with brush paints on image, if it is one colour there.
std::optional<QColor> single_colour(const QImage& image, const QBrush& brush) {
    if (brush.style() == Qt::SolidPattern)
        return brush.color();
    if (image.format() == QImage::Format_Alpha8 && is_opaque(brush))
        return QColor(Qt::white);
    return std::nullopt;
}

// Whether a gradient brush is filled here on image: its colours fetched as Qt fetches them (see
// gradient_spans.h), on a colour image at full opacity (Qt folds the opacity into its table).
bool takes_gradient(const QImage& image, const QBrush& brush, const QPainter& painter) {
    return image.format() == QImage::Format_ARGB32_Premultiplied && painter.opacity() >= 1.0 &&
           GradientSpans::takes(brush);
}

enum class BlendSetUp : std::uint8_t { Declined, PaintsNothing, Ready };

// The blend of brush on the painter's image within box (device pixels): declined when the brush's
// colours cannot be worked out here, nothing to paint for a transparent source-over colour.
BlendSetUp set_up_blend(const QPainter& painter, QImage& image, const QBrush& brush, const QRect& box, Blend& blend,
                        std::optional<GradientSpans>& gradient) {
    thread_local std::vector<std::uint32_t> colours;
    const std::optional<QColor> single = single_colour(image, brush);
    if (!single) {
        gradient = GradientSpans::of(brush, painter.deviceTransform());
        if (!gradient)
            return BlendSetUp::Declined;
        blend.gradient = &*gradient;
        blend.colours = &colours;
    }
    QRgba64 colour = single ? single->rgba64() : QRgba64::fromArgb32(0xff000000);
    colour.setAlpha(static_cast<quint16>(std::lround(colour.alpha() * std::clamp(painter.opacity(), 0.0, 1.0))));
    blend.bits = image.bits();
    blend.stride = image.bytesPerLine();
    blend.left = box.left();
    blend.right = box.right() + 1;
    blend.top = box.top();
    blend.bottom = box.bottom() + 1;
    blend.colour = qPremultiply(colour).toArgb32();
    blend.plus = painter.compositionMode() == QPainter::CompositionMode_Plus;
    blend.alpha_only = image.format() == QImage::Format_Alpha8;
    return (blend.colour >> 24) == 0 && !blend.plus ? BlendSetUp::PaintsNothing : BlendSetUp::Ready;
}

// Whether a shape's device bounds lie where FreeType's fixed point and Qt's rectangle steps reach.
bool within_reach(const QRectF& device) {
    return std::abs(device.left()) < MAX_DEVICE_COORDINATE && std::abs(device.right()) < MAX_DEVICE_COORDINATE &&
           std::abs(device.top()) < MAX_DEVICE_COORDINATE && std::abs(device.bottom()) < MAX_DEVICE_COORDINATE;
}

// Where an edge of a rectangle falls, in 1/65536 pixel as Qt's rasteriser of rectangles takes them.
constexpr int RECT_BITS = 16;
constexpr long RECT_ONE = 1L << RECT_BITS;

long in_fixed(double device) {
    return static_cast<long>(device * RECT_ONE);
}

}  // namespace

bool fill_rect_solid(QPainter& painter, const QRectF& rect, const QBrush& brush) {
    if (!can_fill_solid(painter, brush) || painter.deviceTransform().type() > QTransform::TxScale)
        return false;
    QImage* image = plain_image_target(painter);
    const QRectF device = painter.deviceTransform().mapRect(rect.normalized());
    if (!within_reach(device))
        return false;
    const long left = in_fixed(device.left());
    const long right = in_fixed(device.right());
    const long top = in_fixed(device.top());
    const long bottom = in_fixed(device.bottom());
    const QRect box =
        QRect(QPoint(static_cast<int>(left >> RECT_BITS), static_cast<int>(top >> RECT_BITS)),
              QPoint(static_cast<int>((right - 1) >> RECT_BITS), static_cast<int>((bottom - 1) >> RECT_BITS))) &
        image->rect();
    if (right <= left || bottom <= top || box.isEmpty())
        return true;
    Blend blend;
    std::optional<GradientSpans> gradient;
    if (const BlendSetUp set_up = set_up_blend(painter, *image, brush, box, blend, gradient);
        set_up != BlendSetUp::Ready)
        return set_up == BlendSetUp::PaintsNothing;
    // Each pixel's coverage is the part of it the rectangle covers, as Qt's rasteriser of rectangles
    // works it out (in 16.16 fixed point, scaled to 255 and cut down): along a row, a partial first and
    // last column and whole columns between them.
    const auto overlap = [](long from, long to, int pixel) {
        return std::max(0L, std::min(to, (pixel + 1L) * RECT_ONE) - std::max(from, pixel * RECT_ONE));
    };
    // The columns the rectangle covers whole, clipped to the box (the partial ones lie at either end).
    const int whole_first = std::max(box.left(), static_cast<int>((left + RECT_ONE - 1) >> RECT_BITS));
    const int whole_end = std::min(box.right() + 1, static_cast<int>(right >> RECT_BITS));
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const long rows = overlap(top, bottom, y);
        const auto coverage = [&](long columns) {
            return static_cast<std::uint32_t>((((columns * rows) >> RECT_BITS) * 255) >> RECT_BITS);
        };
        const auto partial = [&](int x) {
            if (const std::uint32_t c = coverage(overlap(left, right, x)); c != 0)
                blend_span(blend, y, x, x + 1, c);
        };
        if (whole_end <= whole_first) {
            for (int x = box.left(); x <= box.right(); ++x)
                partial(x);
            continue;
        }
        for (int x = box.left(); x < whole_first; ++x)
            partial(x);
        if (const std::uint32_t whole = coverage(RECT_ONE); whole != 0)
            blend_span(blend, y, whole_first, whole_end, whole);
        for (int x = whole_end; x <= box.right(); ++x)
            partial(x);
    }
    return true;
}

bool fill_whole_image(QPainter& painter, const QRectF& rect, const QBrush& brush) {
    if (!can_fill_solid(painter, brush) || painter.deviceTransform().type() > QTransform::TxScale ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QImage* image = plain_image_target(painter);
    if (image->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRectF device = painter.deviceTransform().mapRect(rect.normalized());
    if (!within_reach(device) || !(device.left() <= 0 && device.top() <= 0 && device.right() >= image->width() &&
                                   device.bottom() >= image->height()))
        return false;
    Blend blend;
    std::optional<GradientSpans> gradient;
    const BlendSetUp set_up = set_up_blend(painter, *image, brush, image->rect(), blend, gradient);
    if (set_up == BlendSetUp::Declined)
        return false;
    // Over transparent pixels at full coverage, source-over leaves the source itself.
    const int width = image->width();
    if (set_up == BlendSetUp::Ready && gradient && !gradient->is_uniform_along_rows()) {
        gradient->fill_image(reinterpret_cast<std::uint32_t*>(blend.bits), blend.stride, width, image->height());
        return true;
    }
    for (int y = 0; y < image->height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(blend.bits + static_cast<qsizetype>(y) * blend.stride);
        if (set_up == BlendSetUp::PaintsNothing)
            std::fill(row, row + width, 0U);
        else if (gradient && gradient->is_uniform_along_rows())
            std::fill(row, row + width, gradient->row_colour(0, y));
        else if (gradient)
            gradient->fetch(0, y, width, row);
        else
            std::fill(row, row + width, blend.colour);
    }
    return true;
}

bool can_fill_solid(QPainter& painter, const QBrush& brush) {
    const QImage* image = plain_image_target(painter);
    return image && painter.testRenderHint(QPainter::Antialiasing) &&
           (single_colour(*image, brush) || takes_gradient(*image, brush, painter)) &&
           painter.deviceTransform().type() != QTransform::TxProject && library() != nullptr;
}

bool fill_solid(QPainter& painter, const QPainterPath& path, const QBrush& brush) {
    const QImage* image = plain_image_target(painter);
    return fill_solid(painter, path, brush, image ? image->rect() : QRect());
}

bool fill_solid(QPainter& painter, const QPainterPath& path, const QBrush& brush, const QRect& within) {
    if (!can_fill_solid(painter, brush))
        return false;
    QImage* image = plain_image_target(painter);
    const QTransform to_device = painter.deviceTransform();
    FT_Library ft = library();

    // A shape that misses the pixels asked for is not worth flattening (a layer's strip meets every
    // shape of the drawing).
    const QRectF device_bounds = to_device.mapRect(path.controlPointRect());
    if (!within_reach(device_bounds))
        return false;
    const QRect box = device_bounds.toAlignedRect().adjusted(-1, -1, 1, 1) & image->rect() & within;
    if (box.isEmpty() || path.isEmpty())
        return true;
    thread_local Outline outline;
    if (!to_outline(path, to_device, outline))
        return false;
    if (outline.points.empty())
        return true;

    Blend blend;
    std::optional<GradientSpans> gradient;
    if (const BlendSetUp set_up = set_up_blend(painter, *image, brush, box, blend, gradient);
        set_up != BlendSetUp::Ready)
        return set_up == BlendSetUp::PaintsNothing;

    FT_Outline ft_outline{};
    ft_outline.n_points = static_cast<short>(outline.points.size());
    ft_outline.n_contours = static_cast<short>(outline.contours.size());
    ft_outline.points = outline.points.data();
    ft_outline.tags = outline.tags.data();
    ft_outline.contours = outline.contours.data();
    ft_outline.flags = path.fillRule() == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
    FT_Raster_Params params{};
    params.source = &ft_outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = blend_spans;
    params.user = &blend;
    params.clip_box = {box.left(), -(box.bottom() + 1), box.right() + 1, -box.top()};
    return FT_Outline_Render(ft, &ft_outline, &params) == 0;
}

}  // namespace framework::ui::canvas
