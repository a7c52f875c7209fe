#include "framework/ui/canvas/shadow_mask.h"

#include "framework/ui/canvas/pixel_blend.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace framework::ui::canvas {

namespace {

// Rows per band: Qt hands a blend of more than 96 rows to its thread pool and waits for it, which
// costs more than the blend itself at these sizes.
constexpr int BAND_ROWS = 64;
constexpr int FRACTION_BITS = 8;

// The shadow's colour (premultiplied) for each coverage.
std::array<std::uint32_t, 256> colour_by_coverage(const QColor& colour) {
    const QRgb premultiplied = qPremultiply(colour.rgba());
    std::array<std::uint32_t, 256> by_coverage{};
    for (int a = 0; a < 256; ++a) {
        auto scaled = [a](int channel) { return static_cast<std::uint32_t>((channel * a + 127) / 255); };
        by_coverage[static_cast<std::size_t>(a)] = scaled(qAlpha(premultiplied)) << 24 |
                                                   scaled(qRed(premultiplied)) << 16 |
                                                   scaled(qGreen(premultiplied)) << 8 | scaled(qBlue(premultiplied));
    }
    return by_coverage;
}

// Where a device pixel falls between two mask pixels along one side: the pixel centre x + 0.5 lies at
// (2x + 1 - f) / 2f mask pixels past the first mask pixel's centre, so the weights are whole
// multiples of 1 / 2f. Past the mask's ends the end pixel takes all.
struct Between {
    int first = 0;
    int second = 0;
    int weight_of_second = 0;  // out of 2f
};

void fill_between_table(std::vector<Between>& table, int from, int device_count, int mask_count, int shift) {
    table.resize(static_cast<std::size_t>(device_count));
    const int factor = 1 << shift;
    const int unit = 2 * factor;
    for (int i = 0; i < device_count; ++i) {
        const int position = 2 * (from + i) + 1 - factor;
        const int index = position >= 0 ? position >> (shift + 1) : -1;
        table[static_cast<std::size_t>(i)] = {std::clamp(index, 0, mask_count - 1),
                                              std::clamp(index + 1, 0, mask_count - 1), position - index * unit};
    }
}

// The columns of a mask row that hold coverage; first > last when none does.
struct Span {
    int first = 0;
    int last = -1;
};

struct Scratch {
    std::vector<Between> columns;
    std::vector<Between> rows;
    std::vector<Span> spans;
    std::vector<Span> reach;
    std::vector<std::uint32_t> row_sums;
    std::vector<std::uint32_t> sums;
    std::vector<std::uint32_t> wide;
    std::vector<std::uint32_t> zeros;
    std::vector<std::uint32_t> layer;
    std::vector<float> across;
    std::vector<float> corners_across;
};

Scratch& scratch() {
    thread_local Scratch buffers;
    return buffers;
}

// The painter's image when a layer's pixels may be blended into it by hand: a plain premultiplied ARGB
// target painted in its own pixels.
QImage* hand_blend_target(QPainter& painter) {
    QImage* image = plain_image_target(painter);
    if (!image || image->format() != QImage::Format_ARGB32_Premultiplied || !painter.deviceTransform().isIdentity())
        return nullptr;
    return image;
}

// Draws `rows` of layer with their top-left corner at `at` (device pixels): by hand into a plain
// target, else by Qt.
void draw_rows(QPainter& painter, QImage* target, const QImage& layer, const QRect& rows, QPoint at) {
    if (!target) {
        painter.drawImage(QPointF(at), layer, rows);
        return;
    }
    const QRect onto = QRect(at, rows.size()) & target->rect();
    if (onto.isEmpty())
        return;
    const std::uint32_t opacity = opacity_byte(painter);
    const bool plus = painter.compositionMode() == QPainter::CompositionMode_Plus;
    const QPoint from = rows.topLeft() + (onto.topLeft() - at);
    for (int y = 0; y < onto.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(layer.constScanLine(from.y() + y)) + from.x();
        auto* out = reinterpret_cast<std::uint32_t*>(target->scanLine(onto.top() + y)) + onto.left();
        blend_row(out, in, onto.width(), opacity, plus);
    }
}

// Stretches a mask row along x over device columns first ... last (from the mask's left edge), in units of
// 1 / 2f: device column x lies between mask pixels k and k + 1 with weight w of the second (see Between),
// in[k] × (2f - w) + in[k + 1] × w, which is in[k] × 2f + (in[k + 1] - in[k]) × w. Mask pixel k's run
// of f columns from kf + f/2 has weights 1, 3, ... 2f - 1 (f = 1: weight 0), so a whole run is one step
// added over and over (modulo 2³², where the sum is exact since the value is); the reduction is a
// constant so that the run unrolls.
// One device column x of the stretch below, by the formula.
inline std::uint32_t stretched_column(const std::uint16_t* in, int mask_width, int shift, int x) {
    const int factor = 1 << shift;
    const int position = 2 * x + 1 - factor;
    const int index = position >= 0 ? position >> (shift + 1) : -1;
    const auto weight = static_cast<std::uint32_t>(position - index * 2 * factor);
    return in[std::clamp(index, 0, mask_width - 1)] * (2 * factor - weight) +
           in[std::clamp(index + 1, 0, mask_width - 1)] * weight;
}

template <int SHIFT>
void stretch_row(const std::uint16_t* in, int mask_width, std::uint32_t* out, int first, int last) {
    constexpr int FACTOR = 1 << SHIFT;
    constexpr int UNIT = 2 * FACTOR;
    constexpr int START = FACTOR / 2;
    const auto at = [&](int k) { return static_cast<std::uint32_t>(in[std::clamp(k, 0, mask_width - 1)]); };
    const auto one = [&](int x) { out[x] = stretched_column(in, mask_width, SHIFT, x); };
    int x = first;
    for (; x <= last && ((x - START) & (FACTOR - 1)) != 0; ++x)
        one(x);
    for (; x + FACTOR - 1 <= last; x += FACTOR) {
        const int k = (x - START) >> SHIFT;
        const std::uint32_t left = at(k);
        const std::uint32_t difference = at(k + 1) - left;
        const std::uint32_t value = left * UNIT + difference * (FACTOR > 1 ? 1 : 0);
        for (int j = 0; j < FACTOR; ++j)
            out[x + j] = value + 2 * difference * static_cast<std::uint32_t>(j);
    }
    for (; x <= last; ++x)
        one(x);
}

}  // namespace

// Shadows reduce their masks by up to 8 (shadow.cpp); a larger reduction takes the pixel by pixel way.
void stretch_mask_row(const std::uint16_t* in, int mask_width, int shift, std::uint32_t* out, int first, int last) {
    switch (shift) {
        case 0:
            return stretch_row<0>(in, mask_width, out, first, last);
        case 1:
            return stretch_row<1>(in, mask_width, out, first, last);
        case 2:
            return stretch_row<2>(in, mask_width, out, first, last);
        case 3:
            return stretch_row<3>(in, mask_width, out, first, last);
        default:
            break;
    }
    for (int x = first; x <= last; ++x)
        out[x] = stretched_column(in, mask_width, shift, x);
}

ShadowMask ShadowMask::covering(QSize device, int shift) {
    ShadowMask mask;
    const int reduction = 1 << shift;
    mask.width = (std::max(device.width(), 0) + reduction - 1) >> shift;
    mask.height = (std::max(device.height(), 0) + reduction - 1) >> shift;
    mask.shift = shift;
    mask.values.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);
    return mask;
}

ShadowMask SeparableMask::expanded() const {
    ShadowMask mask;
    mask.width = static_cast<int>(across.size());
    mask.height = static_cast<int>(down.size());
    mask.shift = shift;
    mask.values.assign(across.size() * down.size(), 0);
    constexpr double FULL = 255.0 * 256.0;
    const bool corners = !corners_across.empty() && !corners_down.empty();
    for (std::size_t j = 0; j < down.size(); ++j) {
        const double d = down[j] * FULL;
        const double c = corners ? corners_down[j] * FULL : 0.0;
        std::uint16_t* row = mask.values.data() + j * across.size();
        for (std::size_t i = 0; i < across.size(); ++i) {
            const double value = across[i] * d - (corners ? corners_across[i] * c : 0.0);
            row[i] = static_cast<std::uint16_t>(std::clamp(value, 0.0, FULL) + 0.5);
        }
    }
    return mask;
}

void add_coverage(ShadowMask& mask, const QImage& coverage, QPoint at, int coverage_shift) {
    if (mask.values.empty() || coverage.isNull() || coverage_shift < 0 || coverage_shift > mask.shift)
        return;
    // Coverage pixels, 2^shift a side per mask pixel.
    const int shift = mask.shift - coverage_shift;
    Scratch& s = scratch();
    const int factor = 1 << shift;
    const int unit = 2 * factor;
    const int w = coverage.width();
    fill_between_table(s.columns, at.x(), w, mask.width, shift);
    fill_between_table(s.rows, at.y(), coverage.height(), mask.height, shift);
    // Tent weights along each side sum to 2f² per mask pixel of full coverage; both sides to 4f⁴.
    const int divide_bits = 2 + 4 * shift - FRACTION_BITS;
    const auto columns = static_cast<std::size_t>(mask.width);
    s.sums.assign(columns * static_cast<std::size_t>(mask.height), 0);
    s.row_sums.resize(columns);
    std::fill(s.row_sums.begin(), s.row_sums.end(), 0);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* in = coverage.constScanLine(y);
        // A slanted thin shape covers little of its box: empty stretches are skipped eight bytes at a
        // time, and only the mask columns the row reached are carried into the sums.
        std::size_t first = columns;
        std::size_t last = 0;
        for (int x = 0; x < w; ++x) {
            if (x + 8 <= w) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, in + x, sizeof eight);
                if (eight == 0) {
                    x += 7;
                    continue;
                }
            }
            if (in[x] == 0)
                continue;
            const Between& b = s.columns[static_cast<std::size_t>(x)];
            const auto left = static_cast<std::size_t>(b.first);
            const auto right = static_cast<std::size_t>(b.second);
            first = std::min(first, left);
            last = std::max(last, right);
            s.row_sums[left] += in[x] * static_cast<std::uint32_t>(unit - b.weight_of_second);
            s.row_sums[right] += in[x] * static_cast<std::uint32_t>(b.weight_of_second);
        }
        if (first > last)
            continue;
        const Between& b = s.rows[static_cast<std::size_t>(y)];
        std::uint32_t* upper = s.sums.data() + static_cast<std::size_t>(b.first) * columns;
        std::uint32_t* lower = s.sums.data() + static_cast<std::size_t>(b.second) * columns;
        const auto upper_weight = static_cast<std::uint32_t>(unit - b.weight_of_second);
        const auto lower_weight = static_cast<std::uint32_t>(b.weight_of_second);
        for (std::size_t x = first; x <= last; ++x) {
            upper[x] += s.row_sums[x] * upper_weight;
            lower[x] += s.row_sums[x] * lower_weight;
            s.row_sums[x] = 0;
        }
    }
    // One loop per direction of the scaling, each free of branches so that it vectorises.
    const auto add_scaled = [&](auto scale) {
        std::uint16_t* values = mask.values.data();
        const std::uint32_t* sums = s.sums.data();
        for (std::size_t i = 0; i < s.sums.size(); ++i)
            values[i] =
                static_cast<std::uint16_t>(std::min<std::uint32_t>(values[i] + scale(sums[i]), 255U << FRACTION_BITS));
    };
    if (divide_bits > 0) {
        const std::uint32_t round = 1U << (divide_bits - 1);
        add_scaled([=](std::uint32_t sum) { return (sum + round) >> divide_bits; });
    } else {
        add_scaled([=](std::uint32_t sum) { return sum << -divide_bits; });
    }
}

bool composite_separable_mask(QPainter& painter, const SeparableMask& mask, const QRect& area, const QColor& colour) {
    QImage* target = hand_blend_target(painter);
    if (!target || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QRect onto = area & target->rect();
    const int mask_width = static_cast<int>(mask.across.size());
    const int mask_height = static_cast<int>(mask.down.size());
    if (onto.isEmpty() || mask_width == 0 || mask_height == 0)
        return true;
    Scratch& s = scratch();
    const int unit = 2 << mask.shift;
    const bool corners = !mask.corners_across.empty() && !mask.corners_down.empty();
    // Each line stretched as the mask's rows and columns are (see Between), the across ones to the
    // columns that land on the target.
    const int first_column = onto.left() - area.left();
    const int columns = onto.width();
    fill_between_table(s.columns, first_column, columns, mask_width, mask.shift);
    s.across.resize(static_cast<std::size_t>(columns));
    s.corners_across.resize(corners ? static_cast<std::size_t>(columns) : 0);
    // Weights out of a power of two: multiplying by its inverse is exact, and far quicker than dividing.
    const double per_unit = 1.0 / unit;
    const auto stretched = [unit, per_unit](const std::vector<double>& line, const Between& b) {
        return (line[static_cast<std::size_t>(b.first)] * (unit - b.weight_of_second) +
                line[static_cast<std::size_t>(b.second)] * b.weight_of_second) *
               per_unit;
    };
    for (int x = 0; x < columns; ++x) {
        const Between& b = s.columns[static_cast<std::size_t>(x)];
        s.across[static_cast<std::size_t>(x)] = static_cast<float>(stretched(mask.across, b));
        if (corners)
            s.corners_across[static_cast<std::size_t>(x)] = static_cast<float>(stretched(mask.corners_across, b));
    }
    // A blurred box's line rises to its peak and falls after it.
    const auto across_begin = s.across.begin();
    const auto peak = std::max_element(across_begin, s.across.end());
    const float widest = *peak;
    QColor faded = colour;
    faded.setAlphaF(colour.alphaF() * std::clamp(painter.opacity(), 0.0, 1.0));
    const std::uint32_t full = colour_by_coverage(faded)[255];
    fill_between_table(s.rows, onto.top() - area.top(), onto.height(), mask_height, mask.shift);
    // The image's pixels once: scanLine checks for a shared copy on every call.
    uchar* const bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    // Below half a level a pixel's coverage rounds to nothing: those columns at either end are left (the
    // bound a little lower, so that rounding in the two ways of working it out leaves no pixel out).
    constexpr float LEAST = 0.4F / 255.0F;
    for (int y = 0; y < onto.height(); ++y) {
        const Between& b = s.rows[static_cast<std::size_t>(y)];
        const auto down = static_cast<float>(stretched(mask.down, b));
        if (!(widest * down >= LEAST))
            continue;
        const auto faint = [down](float a) { return a * down < LEAST; };
        const auto first = static_cast<int>(std::partition_point(across_begin, peak, faint) - across_begin);
        const auto last =
            static_cast<int>(std::partition_point(peak, s.across.end(), [&](float a) { return !faint(a); }) -
                             across_begin) -
            1;
        auto* out = reinterpret_cast<std::uint32_t*>(bits + (onto.top() + y) * stride) + onto.left();
        const float corners_down = corners ? static_cast<float>(stretched(mask.corners_down, b)) : 0.0F;
        blend_separable_over(out + first, s.across.data() + first, corners ? s.corners_across.data() + first : nullptr,
                             last - first + 1, down, corners_down, full);
    }
    return true;
}

void draw_shadow_layer(QPainter& painter, const ShadowLayer& layer, QPoint at) {
    QImage* target = hand_blend_target(painter);
    for (const QRect& band : layer.bands)
        draw_rows(painter, target, layer.image, band, at + band.topLeft());
}

void composite_shadow_mask(QPainter& painter, const ShadowMask& mask, const QRect& area, const QColor& colour,
                           ShadowLayer* keep) {
    if (area.isEmpty() || mask.values.empty())
        return;
    Scratch& s = scratch();
    QImage* target = hand_blend_target(painter);
    const int factor = 1 << mask.shift;
    const int unit = 2 * factor;
    const int w = area.width();
    const int h = area.height();
    fill_between_table(s.rows, 0, h, mask.height, mask.shift);
    const auto mask_row = [&](int y) { return mask.values.data() + static_cast<std::size_t>(y) * mask.width; };

    s.spans.assign(static_cast<std::size_t>(mask.height), Span{});
    for (int y = 0; y < mask.height; ++y) {
        const std::uint16_t* row = mask_row(y);
        int first = 0;
        while (first < mask.width && row[first] == 0)
            ++first;
        int last = mask.width - 1;
        while (last >= first && row[last] == 0)
            --last;
        s.spans[static_cast<std::size_t>(y)] = {first, last};
    }
    const auto has_coverage = [&](int y) {
        const Span span = s.spans[static_cast<std::size_t>(y)];
        return span.first <= span.last;
    };

    // The device columns each mask row reaches (mask column c reaches one mask pixel either side of its
    // own), empty for a row without coverage. Blending straight into the painter's image, only values
    // of half a level or more count: where a device pixel's four mask pixels are all below that, its
    // coverage rounds to 0 and the blend would leave it as it is (a blurred spoke's faint skirt).
    const bool direct = target && !keep;
    const std::uint16_t counted = direct ? static_cast<std::uint16_t>(1U << (FRACTION_BITS - 1)) : 1;
    s.reach.resize(static_cast<std::size_t>(mask.height));
    for (int y = 0; y < mask.height; ++y) {
        Span span = s.spans[static_cast<std::size_t>(y)];
        if (counted > 1) {
            const std::uint16_t* row = mask_row(y);
            while (span.first <= span.last && row[span.first] < counted)
                ++span.first;
            while (span.last >= span.first && row[span.last] < counted)
                --span.last;
        }
        s.reach[static_cast<std::size_t>(y)] = span.first <= span.last ? Span{std::max(0, (span.first - 1) * factor),
                                                                              std::min(w, (span.last + 2) * factor) - 1}
                                                                       : Span{};
    }
    const auto either = [](Span a, Span b) {
        if (a.first > a.last)
            return b;
        if (b.first > b.last)
            return a;
        return Span{std::min(a.first, b.first), std::max(a.last, b.last)};
    };

    // Each mask row that has coverage stretched along x, in units of 1 / 2f. Blended straight into the
    // painter's image, a device row is blended only where its two mask rows reach, so a mask row is
    // stretched only where it or a neighbour reaches (elsewhere it is zero); a kept layer or Qt's
    // drawing takes whole bands of rows and needs whole rows.
    const auto row_length = static_cast<std::size_t>(w);
    s.wide.resize(static_cast<std::size_t>(mask.height) * row_length);
    for (int y = 0; y < mask.height; ++y) {
        if (!has_coverage(y))
            continue;
        Span stretch{0, w - 1};
        if (direct) {
            stretch = s.reach[static_cast<std::size_t>(y)];
            if (y > 0)
                stretch = either(stretch, s.reach[static_cast<std::size_t>(y - 1)]);
            if (y + 1 < mask.height)
                stretch = either(stretch, s.reach[static_cast<std::size_t>(y + 1)]);
        }
        stretch_mask_row(mask_row(y), mask.width, mask.shift, s.wide.data() + static_cast<std::size_t>(y) * row_length,
                         stretch.first, stretch.last);
    }

    // A row without coverage was not stretched: it reads as zeros.
    s.zeros.assign(row_length, 0);
    const auto stretched = [&](int y) -> const std::uint32_t* {
        return has_coverage(y) ? s.wide.data() + static_cast<std::size_t>(y) * row_length : s.zeros.data();
    };

    // Blended by hand, the painter's opacity is the colour's; a kept layer stays in the shadow's colour.
    QColor faded = colour;
    if (target && !keep)
        faded.setAlphaF(colour.alphaF() * std::clamp(painter.opacity(), 0.0, 1.0));
    const auto by_coverage = colour_by_coverage(faded);
    const bool plus = painter.compositionMode() == QPainter::CompositionMode_Plus;
    const QRect onto = target ? target->rect() : QRect();

    // The layer's pixels: the scratch buffer, or an image of its own when it is kept.
    std::uint32_t* pixels = nullptr;
    std::size_t stride = row_length;
    if (keep) {
        keep->image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        keep->bands.clear();
        keep->colour = colour;
        if (keep->image.isNull())
            return;
        pixels = reinterpret_cast<std::uint32_t*>(keep->image.bits());
        stride = static_cast<std::size_t>(keep->image.bytesPerLine()) / 4;
    } else {
        s.layer.resize(row_length * static_cast<std::size_t>(h));
        pixels = s.layer.data();
    }
    const QImage layer =
        keep ? keep->image
             : QImage(reinterpret_cast<const uchar*>(pixels), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
    // The target's pixels once (scanLine checks for a shared copy on every call).
    uchar* const target_bits = direct ? target->bits() : nullptr;
    const qsizetype target_stride = direct ? target->bytesPerLine() : 0;
    const int total_shift = 2 * (mask.shift + 1) + FRACTION_BITS;  // both weights are out of 4f²
    const std::uint32_t half = 1U << (total_shift - 1);
    for (int band = 0; band < h; band += BAND_ROWS) {
        const int band_end = std::min(h, band + BAND_ROWS);
        int first_column = mask.width;
        int last_column = -1;
        for (int y = s.rows[static_cast<std::size_t>(band)].first;
             y <= s.rows[static_cast<std::size_t>(band_end - 1)].second; ++y) {
            const Span span = s.spans[static_cast<std::size_t>(y)];
            if (span.first <= span.last) {
                first_column = std::min(first_column, span.first);
                last_column = std::max(last_column, span.last);
            }
        }
        if (first_column > last_column)
            continue;
        // Mask column c reaches device columns up to one mask pixel either side of its own.
        const int x0 = std::max(0, (first_column - 1) * factor);
        const int x1 = std::min(w, (last_column + 2) * factor);
        if (direct) {
            // Straight into the painter's image, only where the layer lands on it and the row's two
            // mask rows reach.
            for (int y = std::max(band, onto.top() - area.top());
                 y < std::min(band_end, onto.bottom() + 1 - area.top()); ++y) {
                const Between& b = s.rows[static_cast<std::size_t>(y)];
                const Span reach =
                    either(s.reach[static_cast<std::size_t>(b.first)], s.reach[static_cast<std::size_t>(b.second)]);
                const int from_x = std::max(reach.first, onto.left() - area.left());
                const int to_x = std::min(reach.last + 1, onto.right() + 1 - area.left());
                const std::uint32_t* upper = stretched(b.first);
                const std::uint32_t* lower = stretched(b.second);
                const auto upper_weight = static_cast<std::uint32_t>(unit - b.weight_of_second);
                const auto lower_weight = static_cast<std::uint32_t>(b.weight_of_second);
                auto* out =
                    reinterpret_cast<std::uint32_t*>(target_bits + (area.top() + y) * target_stride) + area.left();
                if (!plus) {
                    if (to_x > from_x)
                        blend_coverage_over(out + from_x, upper + from_x, lower + from_x, to_x - from_x, upper_weight,
                                            lower_weight, half, total_shift, by_coverage[255]);
                    continue;
                }
                for (int x = from_x; x < to_x; ++x) {
                    const std::uint32_t pixel =
                        by_coverage[(upper[x] * upper_weight + lower[x] * lower_weight + half) >> total_shift];
                    if (pixel != 0)
                        out[x] = blend_pixel(out[x], pixel, plus);
                }
            }
            continue;
        }
        for (int y = band; y < band_end; ++y) {
            const Between& b = s.rows[static_cast<std::size_t>(y)];
            const std::uint32_t* upper = stretched(b.first);
            const std::uint32_t* lower = stretched(b.second);
            const auto upper_weight = static_cast<std::uint32_t>(unit - b.weight_of_second);
            const auto lower_weight = static_cast<std::uint32_t>(b.weight_of_second);
            std::uint32_t* out = pixels + static_cast<std::size_t>(y) * stride;
            // At most 255 × 256 × 4f², so the shifted value is at most 255.
            for (int x = x0; x < x1; ++x)
                out[x] = by_coverage[(upper[x] * upper_weight + lower[x] * lower_weight + half) >> total_shift];
        }
        const QRect rows(x0, band, x1 - x0, band_end - band);
        if (keep)
            keep->bands.push_back(rows);
        draw_rows(painter, target, layer, rows, QPoint(area.left() + x0, area.top() + band));
    }
}

}  // namespace framework::ui::canvas
