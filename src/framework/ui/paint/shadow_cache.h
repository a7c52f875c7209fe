#pragma once
// Blurred box shadows, rendered once per shape and kept: the rounded shape (size, radii, spread) is
// drawn as a mask, blurred with a Gaussian of standard deviation blur / 2 (as CSS defines the blur
// radius; three box blurs approximate it), and tinted. The same card in a list of fifty reuses one
// image. Least recently used pictures go past MAX_SHADOW_IMAGES.
// Engine thread only.

#include "framework/ui/paint/box_shape.h"
#include "framework/ui/theme/colour.h"

#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>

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
    struct Picture {
        QImage image;
        QPointF offset;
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
    Stretched,  // long straight edges blurred once on a shortened shape and stretched back: the same picture
    Whole,      // the whole shape blurred, for comparison
};

// One shadow picture, rendered now (sizes in device pixels). The blur of a straight edge is the same all
// along it, so a wide shape's picture is blurred on the shape shortened to its corners and a few blur widths
// and stretched back to its size: the same picture for a fraction of the blur's cost.
ShadowCache::Picture render_shadow(float width, float height, const Radii& radii, float blur, float spread, Rgba colour,
                                   ShadowRender render = ShadowRender::Stretched);

// Blurs the alpha of an ARGB32 premultiplied image in place (three passes of a box blur per axis).
void blur_alpha(QImage& image, float sigma);

}  // namespace framework::ui
