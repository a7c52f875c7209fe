#include "framework/ui/canvas/gradient_spans.h"

#include <QGradient>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace framework::ui::canvas {

namespace {

constexpr int TABLE_SIZE = 1024;
// Qt's fixed point for a linear gradient's place in its table: eight bits below the point.
constexpr int FIXED_BITS = 8;
constexpr double FIXED_MAX = static_cast<double>(INT_MAX >> (FIXED_BITS + 1));
// Below this step along a row Qt takes the row's first place for all of it.
constexpr double UNIFORM_STEP = 1e-5;
// Tables kept per thread; past this many the kept ones are dropped and made again as they are met.
constexpr std::size_t MAX_TABLES = 256;

using Table = std::array<std::uint32_t, TABLE_SIZE>;

std::string stops_key(const QGradientStops& stops) {
    std::string key;
    key.reserve(static_cast<std::size_t>(stops.size()) * (sizeof(double) + sizeof(quint64)));
    for (const QGradientStop& stop : stops) {
        const double offset = stop.first;
        const quint64 colour = stop.second.rgba64();
        key.append(reinterpret_cast<const char*>(&offset), sizeof offset);
        key.append(reinterpret_cast<const char*>(&colour), sizeof colour);
    }
    return key;
}

// Qt's own table for the stops: a column of 1024 pixels filled by Qt with a gradient from the first
// pixel's centre to the last one's, so that row i shows entry i.
void make_table(const QGradientStops& stops, Table& table) {
    QImage column(1, TABLE_SIZE, QImage::Format_ARGB32_Premultiplied);
    column.fill(Qt::transparent);
    {
        QLinearGradient gradient(QPointF(0, 0.5), QPointF(0, TABLE_SIZE - 0.5));
        gradient.setStops(stops);
        QPainter painter(&column);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, 1, TABLE_SIZE), QBrush(gradient));
    }
    for (int i = 0; i < TABLE_SIZE; ++i)
        table[static_cast<std::size_t>(i)] = reinterpret_cast<const std::uint32_t*>(column.constScanLine(i))[0];
}

std::shared_ptr<const Table> table_for(const QGradientStops& stops) {
    thread_local std::unordered_map<std::string, std::shared_ptr<const Table>> tables;
    std::string key = stops_key(stops);
    if (const auto found = tables.find(key); found != tables.end())
        return found->second;
    if (tables.size() >= MAX_TABLES)
        tables.clear();
    auto table = std::make_shared<Table>();
    make_table(stops, *table);
    return tables.emplace(std::move(key), std::move(table)).first->second;
}

// A glow: the focal point is the centre and has no radius, so the place is the distance over the radius.
bool is_simple_radial(const QRadialGradient& radial) {
    return radial.focalPoint() == radial.center() && radial.focalRadius() == 0 && radial.radius() > 0;
}

std::uint32_t clamped(const std::uint32_t* table, long index) {
    return table[std::clamp<long>(index, 0, TABLE_SIZE - 1)];
}

// The row loops: the places are worked out in a loop free of branches, which vectorises (this file is
// built with -O3 and without errno from sqrt; the AVX2 copy is chosen at load time), then looked up.
__attribute__((target_clones("avx2", "default"))) void linear_places(int place, int step, int length,
                                                                     int* __restrict out) {
    constexpr int HALF = 1 << (FIXED_BITS - 1);
    for (int i = 0; i < length; ++i)
        out[i] = std::clamp((place + i * step + HALF) >> FIXED_BITS, 0, TABLE_SIZE - 1);
}

__attribute__((target_clones("avx2", "default"))) void radial_places(float rx, float ry, float sx, float sy,
                                                                     float scale, int length, int* __restrict out) {
    for (int i = 0; i < length; ++i) {
        const float px = rx + sx * static_cast<float>(i);
        const float py = ry + sy * static_cast<float>(i);
        const float place = std::sqrt(px * px + py * py) * scale + 0.5f;
        // Clamped before the cast, in this order so that a NaN (no distance times an infinite scale, or
        // the reverse) reads the first entry: std::max(0, NaN) is 0.
        out[i] = static_cast<int>(std::min(std::max(0.0f, place), static_cast<float>(TABLE_SIZE - 1)));
    }
}

// At most this many pixels' places at a time, on the stack.
constexpr int CHUNK = 512;

template <class Places>
void look_up(const std::uint32_t* __restrict table, int length, std::uint32_t* __restrict out, Places&& places) {
    int indices[CHUNK];
    for (int from = 0; from < length; from += CHUNK) {
        const int count = std::min(CHUNK, length - from);
        places(from, count, indices);
        for (int i = 0; i < count; ++i)
            out[from + i] = table[indices[i]];
    }
}

// The places of a glow's pixels, kept by what they depend on: the transform from device pixels (but for
// its move by whole pixels), the radius and where the centre falls within its device pixel. They are kept
// over a region of whole pixels counted from the centre's pixel, so that the strips of one layer, which
// differ by whole pixels and whose cuts move from frame to frame, read one region, grown to hold them all.
struct PlacesKey {
    std::array<double, 4> linear{};
    double radius = 0;
    std::array<double, 2> within_pixel{};
    bool operator==(const PlacesKey&) const = default;
};
struct KeptPlaces {
    PlacesKey key;
    QRect region;  // in whole pixels from the centre's pixel
    std::vector<std::uint16_t> places;
};

// The few kept (a layer's strips share one), the last used first; none larger than this many pixels.
constexpr std::size_t KEPT_PLACES = 4;
constexpr qint64 MAX_KEPT_PIXELS = 16LL << 20;

class PlacesStore {
public:
    // The kept places of key over region, if they are kept.
    std::shared_ptr<const KeptPlaces> find(const PlacesKey& key, const QRect& region) {
        const std::scoped_lock held(m_lock);
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& kept) {
            return kept->key == key && kept->region.contains(region);
        });
        if (found == m_kept.end())
            return nullptr;
        std::rotate(m_kept.begin(), found, found + 1);
        return m_kept.front();
    }
    // The region to work out for key when region is not kept: grown to hold the region kept for it.
    QRect region_to_make(const PlacesKey& key, const QRect& region) {
        const std::scoped_lock held(m_lock);
        for (const auto& kept : m_kept)
            if (kept->key == key) {
                const QRect both = kept->region | region;
                if (static_cast<qint64>(both.width()) * both.height() <= MAX_KEPT_PIXELS)
                    return both;
            }
        return region;
    }
    void keep(std::shared_ptr<const KeptPlaces> places) {
        const std::scoped_lock held(m_lock);
        // A region the new one holds is dropped.
        std::erase_if(m_kept, [&](const auto& kept) {
            return kept->key == places->key && places->region.contains(kept->region);
        });
        if (m_kept.size() >= KEPT_PLACES)
            m_kept.pop_back();
        m_kept.insert(m_kept.begin(), std::move(places));
    }

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<const KeptPlaces>> m_kept;
};

PlacesStore& places_store() {
    static PlacesStore store;
    return store;
}

}  // namespace

bool GradientSpans::takes(const QBrush& brush) {
    const QGradient* gradient = brush.gradient();
    if (!gradient || gradient->spread() != QGradient::PadSpread || gradient->stops().isEmpty() ||
        gradient->interpolationMode() != QGradient::ColorInterpolation ||
        gradient->coordinateMode() != QGradient::LogicalMode || !brush.transform().isIdentity())
        return false;
    if (gradient->type() == QGradient::LinearGradient)
        return true;
    return gradient->type() == QGradient::RadialGradient &&
           is_simple_radial(*static_cast<const QRadialGradient*>(gradient));
}

std::optional<GradientSpans> GradientSpans::of(const QBrush& brush, const QTransform& to_device) {
    if (!takes(brush) || to_device.type() == QTransform::TxProject)
        return std::nullopt;
    bool invertible = false;
    GradientSpans spans;
    spans.m_to_user = to_device.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    const QGradient* gradient = brush.gradient();
    spans.m_table = table_for(gradient->stops());
    if (gradient->type() == QGradient::LinearGradient) {
        const auto* linear = static_cast<const QLinearGradient*>(gradient);
        spans.m_kind = Kind::Linear;
        double dx = linear->finalStop().x() - linear->start().x();
        double dy = linear->finalStop().y() - linear->start().y();
        const double length = dx * dx + dy * dy;
        if (length != 0) {
            dx /= length;
            dy /= length;
            spans.m_offset = -dx * linear->start().x() - dy * linear->start().y();
        }
        spans.m_dx = length != 0 ? dx : 0;
        spans.m_dy = length != 0 ? dy : 0;
        const QTransform& m = spans.m_to_user;
        const double step = (spans.m_dx * m.m11() + spans.m_dy * m.m12()) * (TABLE_SIZE - 1);
        spans.m_uniform_rows = step > -UNIFORM_STEP && step < UNIFORM_STEP;
        // Each of the column's terms has a zero factor: the place is the same bits in every column.
        spans.m_same_in_every_column = (spans.m_dx == 0 || m.m11() == 0) && (spans.m_dy == 0 || m.m12() == 0);
    } else {
        const auto* radial = static_cast<const QRadialGradient*>(gradient);
        spans.m_kind = Kind::Radial;
        spans.m_centre_x = radial->center().x();
        spans.m_centre_y = radial->center().y();
        spans.m_radius = radial->radius();
    }
    return spans;
}

std::uint32_t GradientSpans::row_colour(int x, int y) const {
    if (m_same_in_every_column && m_has_last_row && m_last_row == y)
        return m_last_row_colour;
    std::uint32_t colour = 0;
    fetch(x, y, 1, &colour);
    m_last_row = y;
    m_last_row_colour = colour;
    m_has_last_row = true;
    return colour;
}

void GradientSpans::fetch(int x, int y, int length, std::uint32_t* out) const {
    const QTransform& m = m_to_user;
    const std::uint32_t* table = m_table->data();
    // The user coordinates of the first pixel's centre, and their step per pixel.
    const double ux = m.m11() * (x + 0.5) + m.m21() * (y + 0.5) + m.dx();
    const double uy = m.m12() * (x + 0.5) + m.m22() * (y + 0.5) + m.dy();
    if (m_kind == Kind::Linear) {
        // As Qt: the place times the table's last index, stepped in fixed point along the row.
        const double t = (m_dx * ux + m_dy * uy + m_offset) * (TABLE_SIZE - 1);
        const double step = (m_dx * m.m11() + m_dy * m.m12()) * (TABLE_SIZE - 1);
        constexpr int HALF = 1 << (FIXED_BITS - 1);
        if (step > -UNIFORM_STEP && step < UNIFORM_STEP) {
            const std::uint32_t colour =
                std::abs(t) < FIXED_MAX
                    ? clamped(table, (static_cast<long>(t * (1 << FIXED_BITS)) + HALF) >> FIXED_BITS)
                    : clamped(table, t < 0 ? -1 : TABLE_SIZE);
            std::fill(out, out + length, colour);
            return;
        }
        if (std::abs(t) < FIXED_MAX && std::abs(step) < FIXED_MAX && std::abs(t + step * length) < FIXED_MAX) {
            const auto place = static_cast<int>(t * (1 << FIXED_BITS));
            const auto place_step = static_cast<int>(step * (1 << FIXED_BITS));
            look_up(table, length, out, [&](int from, int count, int* indices) {
                linear_places(place + from * place_step, place_step, count, indices);
            });
            return;
        }
        double place = t;
        for (int i = 0; i < length; ++i, place += step)
            out[i] = clamped(table, static_cast<long>(place / TABLE_SIZE * (TABLE_SIZE - 1) + 0.5));
        return;
    }
    // Radial: the distance from the centre over the radius, in floats as Qt's vector fetch works it.
    const auto scale = static_cast<float>((TABLE_SIZE - 1) / m_radius);
    const auto rx = static_cast<float>(ux - m_centre_x);
    const auto ry = static_cast<float>(uy - m_centre_y);
    const auto sx = static_cast<float>(m.m11());
    const auto sy = static_cast<float>(m.m12());
    look_up(table, length, out, [&](int from, int count, int* indices) {
        const auto at = static_cast<float>(from);
        radial_places(rx + sx * at, ry + sy * at, sx, sy, scale, count, indices);
    });
}

}  // namespace framework::ui::canvas

namespace framework::ui::canvas {

bool GradientSpans::narrow_to_reach(int y, int& x0, int& x1) const {
    const QTransform& m = m_to_user;
    if (m_kind != Kind::Radial || (*m_table)[TABLE_SIZE - 1] != 0 || m.m12() != 0 || m.m21() != 0 || m.m11() == 0)
        return x0 < x1;
    const double dy = m.m22() * (y + 0.5) + m.dy() - m_centre_y;
    // A pixel's place rounds to the last entry from a little inside the radius: a pixel more each side.
    const double reach = m_radius * (1.0 + 1.0 / (TABLE_SIZE - 1));
    if (!(std::abs(dy) < reach))
        return false;
    const double half = std::sqrt(reach * reach - dy * dy);
    // The device columns whose centres lie within half of the centre, either way along the row.
    const double a = (m_centre_x - half - m.dx()) / m.m11() - 0.5;
    const double b = (m_centre_x + half - m.dx()) / m.m11() - 0.5;
    const double lo = std::floor(std::min(a, b)) - 1;
    const double hi = std::ceil(std::max(a, b)) + 2;
    if (lo > x0)
        x0 = static_cast<int>(std::min(lo, static_cast<double>(x1)));
    if (hi < x1)
        x1 = static_cast<int>(std::max(hi, static_cast<double>(x0)));
    return x0 < x1;
}

void GradientSpans::fill_image(std::uint32_t* bits, std::ptrdiff_t stride, int width, int height) const {
    const auto row_of = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(bits) + static_cast<std::ptrdiff_t>(y) * stride);
    };
    const QTransform& m = m_to_user;
    // The centre in device pixels: its whole pixel and where it falls within it.
    bool invertible = false;
    const QPointF centre = m.inverted(&invertible).map(QPointF(m_centre_x, m_centre_y));
    if (m_kind != Kind::Radial || width <= 0 || height <= 0 || !invertible || !(std::abs(centre.x()) < 1e7) ||
        !(std::abs(centre.y()) < 1e7)) {
        for (int y = 0; y < height; ++y)
            fetch(0, y, width, row_of(y));
        return;
    }
    const QPoint whole(static_cast<int>(std::floor(centre.x())), static_cast<int>(std::floor(centre.y())));
    // Where the centre falls within its pixel, in steps of a millionth of a pixel: strips of one layer
    // work it out from moves that differ by whole pixels, a rounding apart.
    const auto step = [](double fraction) { return std::round(fraction * 1e6) / 1e6; };
    const PlacesKey key{{m.m11(), m.m12(), m.m21(), m.m22()},
                        m_radius,
                        {step(centre.x() - whole.x()), step(centre.y() - whole.y())}};
    const QRect region(-whole.x(), -whole.y(), width, height);
    std::shared_ptr<const KeptPlaces> kept = places_store().find(key, region);
    if (!kept) {
        // Each pixel's place as fetch works it out from the centre's pixel, narrowed to the table's 1024
        // entries.
        auto made = std::make_shared<KeptPlaces>();
        made->key = key;
        made->region = places_store().region_to_make(key, region);
        const QRect& r = made->region;
        made->places.resize(static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()));
        const auto scale = static_cast<float>((TABLE_SIZE - 1) / m_radius);
        const double fx = key.within_pixel[0];
        const double fy = key.within_pixel[1];
        std::vector<int> indices(static_cast<std::size_t>(r.width()));
        const auto sx = static_cast<float>(m.m11());
        const auto sy = static_cast<float>(m.m12());
        for (int y = 0; y < r.height(); ++y) {
            // The first pixel's centre from the glow's centre, in device pixels, then in user units.
            const double px = r.left() + 0.5 - fx;
            const double py = r.top() + y + 0.5 - fy;
            const auto rx = static_cast<float>(m.m11() * px + m.m21() * py);
            const auto ry = static_cast<float>(m.m12() * px + m.m22() * py);
            for (int from = 0; from < r.width(); from += CHUNK) {
                const int count = std::min(CHUNK, r.width() - from);
                const auto at = static_cast<float>(from);
                radial_places(rx + sx * at, ry + sy * at, sx, sy, scale, count, indices.data() + from);
            }
            std::uint16_t* out = made->places.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width());
            for (int x = 0; x < r.width(); ++x)
                out[x] = static_cast<std::uint16_t>(indices[static_cast<std::size_t>(x)]);
        }
        kept = made;
        places_store().keep(std::move(made));
    }
    const std::uint32_t* table = m_table->data();
    const QRect& r = kept->region;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* __restrict out = row_of(y);
        const std::uint16_t* __restrict in =
            kept->places.data() + static_cast<std::size_t>(region.top() - r.top() + y) * static_cast<std::size_t>(r.width()) +
            static_cast<std::size_t>(region.left() - r.left());
        for (int x = 0; x < width; ++x)
            out[x] = table[in[x]];
    }
}

}  // namespace framework::ui::canvas
