#pragma once
// ImageFit: what an image element or a load asks of its picture. Its kind picks the caps it is decoded
// under (artwork, of which a list shows dozens, much lower than a background), and the side it is drawn
// at bounds the size it is decoded at, so a huge picture never sits in memory at full size.
// Plain values; any thread.

#include "framework/ui/image/image_limits.h"

#include <QSize>

#include <algorithm>
#include <cstdint>

namespace framework::ui {

enum class ImageKind : std::uint8_t {
    Artwork,     // covers and pictures named by outside data; many on screen at once, drawn small
    Background,  // backgrounds and the pictures of skins and canvases; one or a few, drawn large
};

struct ImageFit {
    ImageKind kind = ImageKind::Artwork;
    // The longest side the picture is drawn at, in logical pixels; the picture is decoded no larger than
    // that at the screens' density. 0: no drawn size is known, the kind's own bound applies.
    float drawn_side = 0;

    bool operator==(const ImageFit&) const = default;
};

// The limits a picture of `kind` is decoded under, drawn at `drawn_device_side` device pixels on its
// longer side (0: not known): artwork gets the artwork caps, and no picture is decoded larger than drawn.
inline ImageLimits limits_for(const ImageLimits& limits, ImageKind kind, int drawn_device_side) {
    ImageLimits fitted = limits;
    const auto tighter = [](int a, int b) { return a <= 0 ? b : b <= 0 ? a : std::min(a, b); };
    if (kind == ImageKind::Artwork) {
        fitted.max_pixels = std::min(limits.max_pixels, limits.artwork_max_pixels);
        fitted.allocation_limit_mb = std::min(limits.allocation_limit_mb, limits.artwork_allocation_limit_mb);
        fitted.max_decoded_side = tighter(limits.max_decoded_side, limits.artwork_max_decoded_side);
    }
    fitted.max_decoded_side = tighter(fitted.max_decoded_side, drawn_device_side);
    return fitted;
}

// `size` with its longer side no longer than `side` (0: as it is), the ratio kept, never empty.
inline QSize within_side(QSize size, int side) {
    if (side <= 0 || (size.width() <= side && size.height() <= side))
        return size;
    const QSize scaled = size.scaled(side, side, Qt::KeepAspectRatio);
    return QSize(std::max(scaled.width(), 1), std::max(scaled.height(), 1));
}

}  // namespace framework::ui
