#pragma once
// Blurred box shadows, rendered once per shape and kept: the rounded shape (size, radii, spread) is
// drawn as a mask, blurred with a Gaussian of standard deviation blur / 2 (as CSS defines the blur
// radius; three box blurs approximate it), and tinted. The same card in a list of fifty reuses one
// image. Least recently used pictures go past MAX_SHADOW_IMAGES.
// Engine thread only.

#include "framework/ui/paint/box_shape.h"
#include "framework/ui/theme/colour.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>

class QPainter;

namespace framework::ui {

inline constexpr std::size_t MAX_SHADOW_IMAGES = 128;

struct ShadowKey {
    int width = 0;  // device pixels of the shape, before spread
    int height = 0;
    std::array<std::int32_t, 4> radii{};  // device pixels × 4
    std::int32_t blur = 0;                // device pixels × 4
    std::int32_t spread = 0;              // device pixels × 4
    std::uint32_t argb = 0;
    bool operator==(const ShadowKey&) const = default;
};

class ShadowCache {
public:
    // The shadow picture and where its top left sits relative to the shape's top left (device pixels).
    // A wide shape's picture is kept shortened: its column `split.x()` stands for `cut.width()` more
    // columns right after it, and its row `split.y()` for `cut.height()` more rows (no cut: 0).
    struct Picture {
        QImage image;
        QPointF offset;
        QPoint split;
        QSize cut{0, 0};
        // The picture's size as painted.
        QSize size() const { return image.size() + cut; }
    };
    // Sizes in device pixels.
    Picture get(float width, float height, const Radii& radii, float blur, float spread, Rgba colour);
    std::size_t size() const { return m_entries.size(); }
    std::uint64_t renders() const { return m_renders; }

private:
    std::list<std::pair<ShadowKey, Picture>> m_entries;  // newest first
    std::uint64_t m_renders = 0;
};

enum class ShadowRender {
    Shortened,  // long straight edges blurred once on a shortened shape, to be stretched back when painted
    Whole,      // the whole shape blurred, for comparison
};

// One shadow picture, rendered now (sizes in device pixels). The blur of a straight edge is the same all
// along it, so a wide shape's picture is blurred on the shape shortened to its corners and a few blur widths
// and kept so (a panel's shadow in kilobytes, not megabytes), its middle line stretched back when painted:
// the same picture for a fraction of the cost.
ShadowCache::Picture render_shadow(float width, float height, const Radii& radii, float blur, float spread, Rgba colour,
                                   ShadowRender render = ShadowRender::Shortened);

// Paints a picture with its top left at `at`, `scale` device pixels to a unit of the painter.
void draw_shadow(QPainter& painter, const ShadowCache::Picture& picture, QPointF at, qreal scale);

// The picture at its painted size, its middle lines repeated.
QImage unfolded(const ShadowCache::Picture& picture);

// Blurs the alpha of an ARGB32 premultiplied image in place (three passes of a box blur per axis).
void blur_alpha(QImage& image, float sigma);

}  // namespace framework::ui
