#include "framework/ui/paint/shadow_cache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace framework::ui {

namespace {

std::uint32_t pack(Rgba c) {
    auto byte = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Box widths for three passes approximating a Gaussian of this sigma (the usual formula).
std::array<int, 3> box_sizes(float sigma) {
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m_ideal = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int m = int(std::lround(m_ideal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One box blur of radius r along a row of `count` values (zero beyond its ends).
void box_row(std::uint8_t* data, int count, int r, std::vector<std::uint8_t>& scratch) {
    if (r <= 0 || count <= 0)
        return;
    scratch.assign(data, data + count);
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i <= r && i < count; ++i)
        sum += scratch[std::size_t(i)];
    for (int i = 0; i < count; ++i) {
        data[i] = std::uint8_t((sum + window / 2) / window);
        const int out = i - r;
        const int in = i + r + 1;
        if (out >= 0)
            sum -= scratch[std::size_t(out)];
        if (in < count)
            sum += scratch[std::size_t(in)];
    }
}

// The same box blur down every column at once. Walking one column at a time strides through the whole
// image for each of its pixels, which made this pass most of a shadow's cost; here each step is a row.
void box_columns(QImage& alpha, int r, std::vector<std::uint8_t>& source, std::vector<int>& sums) {
    const int w = alpha.width(), h = alpha.height();
    if (r <= 0 || w <= 0 || h <= 0)
        return;
    const auto stride = std::size_t(alpha.bytesPerLine());
    const std::size_t width = std::size_t(w);
    source.resize(width * std::size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(alpha.constScanLine(y), width, source.data() + std::size_t(y) * width);
    sums.assign(width, 0);
    for (int y = 0; y <= r && y < h; ++y) {
        const std::uint8_t* row = source.data() + std::size_t(y) * width;
        for (std::size_t x = 0; x < width; ++x)
            sums[x] += row[x];
    }
    const int window = 2 * r + 1;
    std::uint8_t* out = alpha.bits();
    for (int y = 0; y < h; ++y, out += stride) {
        for (std::size_t x = 0; x < width; ++x)
            out[x] = std::uint8_t((sums[x] + window / 2) / window);
        if (y - r >= 0) {
            const std::uint8_t* leaving = source.data() + std::size_t(y - r) * width;
            for (std::size_t x = 0; x < width; ++x)
                sums[x] -= leaving[x];
        }
        if (y + r + 1 < h) {
            const std::uint8_t* entering = source.data() + std::size_t(y + r + 1) * width;
            for (std::size_t x = 0; x < width; ++x)
                sums[x] += entering[x];
        }
    }
}

}  // namespace

void blur_alpha(QImage& image, float sigma) {
    if (sigma <= 0.25f || image.isNull())
        return;
    QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    const int w = alpha.width(), h = alpha.height();
    std::vector<std::uint8_t> scratch;
    std::vector<int> sums;
    for (int r2 : box_sizes(sigma)) {
        const int r = (r2 - 1) / 2;
        for (int y = 0; y < h; ++y)
            box_row(alpha.scanLine(y), w, r, scratch);
        box_columns(alpha, r, scratch, sums);
    }
    image = alpha.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {

// How far the blur of this sigma carries a pixel: the sum of its three boxes' radii.
int blur_reach(float sigma) {
    if (sigma <= 0.25f)
        return 0;
    int reach = 0;
    for (int size : box_sizes(sigma))
        reach += (size - 1) / 2;
    return reach;
}

// Along one axis of the image: the shape's straight run between its corners, where every line across the
// axis holds the same mask, is shortened by `cut` lines. The blur of a straight edge is the same all along
// it, so the picture of the shortened shape, with its line `split` repeated `cut` more times, is the
// picture of the whole shape. No cut where the run is not much longer than the blur needs.
struct AxisCut {
    int split = 0;
    int cut = 0;
};

// A cut saves less than the extra pieces of its painting cost below this many lines.
constexpr int MIN_CUT_LINES = 16;

AxisCut axis_cut(int pad, float length, float start_corner, float end_corner, int reach) {
    // Lines wholly inside the straight run, clear of the corners and of the edges' antialiasing.
    const int from = pad + int(std::ceil(start_corner)) + 1;
    const int to = pad + int(std::floor(length - end_corner)) - 1;
    // What the shortened picture keeps of the run: the blur's reach on each side of two shared lines.
    const int kept = 2 * reach + 2;
    const int cut = to - from - kept;
    if (cut < MIN_CUT_LINES)
        return {};
    return {from + reach + 1, cut};
}

// One axis of a picture as painted: up to three bands of the image, the middle one its split line repeated.
struct Band {
    int from = 0;    // in the image
    int length = 0;  // in the image
    int to = 0;      // as painted
    int painted = 0;
};

int bands(int length, int split, int cut, std::array<Band, 3>& out) {
    if (cut <= 0) {
        out[0] = {0, length, 0, length};
        return 1;
    }
    out[0] = {0, split + 1, 0, split + 1};
    out[1] = {split, 1, split + 1, cut};
    out[2] = {split + 1, length - split - 1, split + 1 + cut, length - split - 1};
    return 3;
}

}  // namespace

ShadowCache::Picture render_shadow(float width, float height, const Radii& radii, float blur, float spread, Rgba colour,
                                   ShadowRender render) {
    // The blur reaches about blur px beyond the shape (three standard deviations of blur / 2 is 1.5 blur,
    // but what lies past blur is under 1/255).
    const int pad = int(std::ceil(blur)) + 1;
    const float shape_w = std::max(0.0f, width + 2 * spread);
    const float shape_h = std::max(0.0f, height + 2 * spread);
    const int image_w = int(std::ceil(shape_w)) + 2 * pad;
    const int image_h = int(std::ceil(shape_h)) + 2 * pad;
    ShadowCache::Picture picture;
    picture.offset = QPointF(-spread - pad, -spread - pad);
    if (image_w <= 0 || image_h <= 0 || image_w > 8192 || image_h > 8192)
        return picture;
    Radii grown = radii;
    for (float& r : grown)
        r = r > 0 ? std::max(0.0f, r + spread) : 0.0f;
    const Radii capped = capped_radii(grown, shape_w, shape_h);
    // A wide shadow (a page's panel) is blurred on its shape shortened to its corners and a few blur widths.
    AxisCut across;
    AxisCut down;
    if (render == ShadowRender::Shortened) {
        const int reach = blur_reach(blur / 2);
        across = axis_cut(pad, shape_w, std::max(capped[0], capped[3]), std::max(capped[1], capped[2]), reach);
        down = axis_cut(pad, shape_h, std::max(capped[0], capped[1]), std::max(capped[3], capped[2]), reach);
    }
    QImage image(image_w - across.cut, image_h - down.cut, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The radii capped for the whole shape: the shortened one keeps the same corners.
        painter.fillPath(rounded_path(QRectF(pad, pad, shape_w - float(across.cut), shape_h - float(down.cut)), capped),
                         Qt::black);
    }
    blur_alpha(image, blur / 2);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a));
    }
    picture.image = image;
    picture.split = QPoint(across.split, down.split);
    picture.cut = QSize(across.cut, down.cut);
    return picture;
}

void draw_shadow(QPainter& painter, const ShadowCache::Picture& picture, QPointF at, qreal scale) {
    std::array<Band, 3> columns{};
    std::array<Band, 3> rows{};
    const int column_count = bands(picture.image.width(), picture.split.x(), picture.cut.width(), columns);
    const int row_count = bands(picture.image.height(), picture.split.y(), picture.cut.height(), rows);
    for (int r = 0; r < row_count; ++r)
        for (int c = 0; c < column_count; ++c) {
            const Band& x = columns[std::size_t(c)];
            const Band& y = rows[std::size_t(r)];
            if (x.length <= 0 || y.length <= 0)
                continue;
            const QRectF target(at + QPointF(x.to, y.to) / scale, QSizeF(x.painted, y.painted) / scale);
            painter.drawImage(target, picture.image, QRectF(x.from, y.from, x.length, y.length));
        }
}

QImage unfolded(const ShadowCache::Picture& picture) {
    QImage whole(picture.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    draw_shadow(painter, picture, QPointF(0, 0), 1.0);
    return whole;
}

ShadowCache::Picture ShadowCache::get(float width, float height, const Radii& radii, float blur, float spread,
                                      Rgba colour) {
    auto quarter = [](float v) { return std::int32_t(std::lround(v * 4)); };
    const ShadowKey key{int(std::lround(width)),
                        int(std::lround(height)),
                        {quarter(radii[0]), quarter(radii[1]), quarter(radii[2]), quarter(radii[3])},
                        quarter(blur),
                        quarter(spread),
                        pack(colour)};
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first == key) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return it->second;
        }
    Picture picture = render_shadow(width, height, radii, blur, spread, colour);
    if (picture.image.isNull())
        return picture;
    ++m_renders;
    m_entries.emplace_front(key, picture);
    if (m_entries.size() > MAX_SHADOW_IMAGES)
        m_entries.pop_back();
    return picture;
}

}  // namespace framework::ui
