/*
 * Finds the pictures of a skin and cuts, resizes, tiles and blends them as plain byte arrays of
 * four bytes a pixel. New pictures start in new_canvas, which checks the size before memory is
 * taken. Scaling and tiling share one copy loop and differ only in how a target pixel is mapped to
 * a source pixel, while the blits write into a picture the caller owns.
 */
#include "wal/raster/raster.h"

#include "wal/model/skin_paths.h"

#include <algorithm>
#include <cmath>

namespace tolvex::wal::raster {

namespace {

// The source function maps a target column and row to a source column and row, and must stay
// inside the image because the copy does not check it.
template <typename Source>
std::optional<RgbaImage> resampled(const RgbaImage& image, std::int64_t w, std::int64_t h, Source source) {
    auto out = new_canvas(w, h);
    // An empty image leaves here with the blank canvas, before tile_image's mapping could take a
    // remainder by zero.
    if (!out || image.width == 0 || image.height == 0)
        return out;
    for (std::int64_t row = 0; row < h; ++row) {
        for (std::int64_t column = 0; column < w; ++column) {
            const auto [sx, sy] = source(column, row);
            const std::size_t from = (std::size_t(sy) * image.width + std::size_t(sx)) * 4;
            const std::size_t to = (std::size_t(row) * std::size_t(w) + std::size_t(column)) * 4;
            std::copy_n(image.pixels.begin() + std::ptrdiff_t(from), 4, out->pixels.begin() + std::ptrdiff_t(to));
        }
    }
    return out;
}

}  // namespace

std::optional<RgbaImage> new_canvas(std::int64_t w, std::int64_t h) {
    if (!image_size_allowed(w, h))
        return std::nullopt;
    RgbaImage image;
    image.width = std::uint32_t(w);
    image.height = std::uint32_t(h);
    image.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    return image;
}

model::SkinImageRef load_skin_image(const model::SkinModel& skin, std::string_view name) {
    if (name.empty())
        return nullptr;
    const std::string lower = model::skin_ascii_lower(name);
    std::string id = lower;
    // The alias is followed once; its target is used as the bitmap id even if it is itself an
    // alias.
    if (const auto alias = skin.aliases.find(lower); alias != skin.aliases.end())
        id = alias->second;
    if (const auto bitmap = skin.bitmaps.find(id); bitmap != skin.bitmaps.end()) {
        const auto image = skin.images.find(bitmap->second.file);
        // A known bitmap id whose file has no picture ends the search; the name is not tried as a
        // file path afterwards.
        if (image == skin.images.end() || !image->second)
            return nullptr;
        const model::BitmapDef& def = bitmap->second;
        // With no rectangle given at all, the shared picture itself is returned and no pixels are
        // copied.
        if (def.x < 0 && def.y < 0 && def.w < 0 && def.h < 0)
            return image->second;
        // A negative x or y counts as 0, while a negative w or h is passed on, since crop_image
        // reads it as "up to the edge".
        return std::make_shared<const RgbaImage>(
            crop_image(*image->second, std::max(def.x, 0), std::max(def.y, 0), def.w, def.h));
    }
    if (const auto image = skin.images.find(name); image != skin.images.end())
        return image->second;
    if (const auto image = skin.images.find(model::normalize_skin_path(name)); image != skin.images.end())
        return image->second;
    return nullptr;
}

RgbaImage crop_image(const RgbaImage& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    // The corner is clamped first, so the remaining lengths cannot be negative. In an image 10
    // wide, x = 8 with w = 5 leaves 2 columns, and x = 12 leaves none.
    const std::int64_t cx = std::clamp<std::int64_t>(x, 0, image.width);
    const std::int64_t cy = std::clamp<std::int64_t>(y, 0, image.height);
    const std::int64_t left = std::int64_t(image.width) - cx;
    const std::int64_t below = std::int64_t(image.height) - cy;
    const std::int64_t cw = (w < 0 || w > left) ? left : w;
    const std::int64_t ch = (h < 0 || h > below) ? below : h;
    // Never larger than the source, which is within the caps.
    RgbaImage out = *new_canvas(cw, ch);
    for (std::int64_t row = 0; row < ch; ++row) {
        const std::size_t from = (std::size_t(cy + row) * image.width + std::size_t(cx)) * 4;
        std::copy_n(image.pixels.begin() + std::ptrdiff_t(from), std::size_t(cw) * 4,
                    out.pixels.begin() + std::ptrdiff_t(std::size_t(row) * std::size_t(cw) * 4));
    }
    return out;
}

std::optional<RgbaImage> scale_image(const RgbaImage& image, std::int64_t w, std::int64_t h) {
    if (w == std::int64_t(image.width) && h == std::int64_t(image.height))
        return image;
    return resampled(image, w, h, [&](std::int64_t column, std::int64_t row) {
        // Integer division rounds down, so the result stays below the image's side. Widening 2
        // columns to 4 reads 0, 0, 1, 1; narrowing 4 to 2 reads 0 and 2.
        return std::pair{column * image.width / w, row * image.height / h};
    });
}

// For a picture the caller gives up: an unchanged size moves the pixels instead of copying them,
// and any other size leaves the argument empty after scaling.
std::optional<RgbaImage> scale_image(RgbaImage&& image, std::int64_t w, std::int64_t h) {
    if (w == std::int64_t(image.width) && h == std::int64_t(image.height))
        return std::move(image);
    auto out = scale_image(static_cast<const RgbaImage&>(image), w, h);
    image = RgbaImage{};
    return out;
}

std::optional<RgbaImage> tile_image(const RgbaImage& image, std::int64_t w, std::int64_t h) {
    return resampled(image, w, h, [&](std::int64_t column, std::int64_t row) {
        return std::pair{column % image.width, row % image.height};
    });
}

void blit_image(RgbaImage& destination, const RgbaImage& source, std::int64_t x, std::int64_t y) {
    for (std::uint32_t row = 0; row < source.height; ++row) {
        const std::int64_t ty = y + row;
        if (ty < 0 || ty >= std::int64_t(destination.height))
            continue;
        for (std::uint32_t column = 0; column < source.width; ++column) {
            const std::int64_t tx = x + column;
            if (tx < 0 || tx >= std::int64_t(destination.width))
                continue;
            const std::uint8_t* s = &source.pixels[(std::size_t(row) * source.width + column) * 4];
            const unsigned a = s[3];
            // Skipping saves work only: with alpha 0 the formulas below would give back the
            // destination's own bytes.
            if (a == 0)
                continue;
            std::uint8_t* d = &destination.pixels[(std::size_t(ty) * destination.width + std::size_t(tx)) * 4];
            // A value of 200 with alpha 128 over an opaque 100 gives (200 * 128 + 100 * 127) / 255
            // = 150, rounded down, and the alpha stays 255.
            for (int c = 0; c < 3; ++c)
                d[c] = std::uint8_t((s[c] * a + d[c] * (255 - a)) / 255);
            d[3] = std::uint8_t(std::min(255u, a + (255 - a) * d[3] / 255));
        }
    }
}

void blit_image_alpha(RgbaImage& destination, const RgbaImage& source, std::int64_t x, std::int64_t y, float opacity) {
    if (opacity >= 0.999f) {
        blit_image(destination, source, x, y);
        return;
    }
    // NaN is caught by itself because clamp would let it through to the conversion to a byte; it
    // fades the source out completely.
    const float factor = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    // The source is const, so the fade works on a copy. Only the alpha bytes change: 200 at
    // opacity 0.5 becomes 100.
    RgbaImage faded = source;
    for (std::size_t i = 3; i < faded.pixels.size(); i += 4)
        faded.pixels[i] = std::uint8_t(std::clamp(std::trunc(float(faded.pixels[i]) * factor), 0.0f, 255.0f));
    blit_image(destination, faded, x, y);
}

}  // namespace tolvex::wal::raster
