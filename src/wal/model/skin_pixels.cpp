#include "wal/model/skin_pixels.h"

#include "wal/archive/skin_paths.h"

#include <algorithm>
#include <cmath>

namespace tolvex::wal::model {

namespace {

template <typename Source>
SkinImage resampled(const SkinImage& image, std::uint32_t width, std::uint32_t height, Source source) {
    SkinImage out = blank_skin_image(width, height);
    if (image.width == 0 || image.height == 0)
        return out;
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t column = 0; column < width; ++column) {
            const auto [sx, sy] = source(column, row);
            const std::size_t from = (std::size_t(sy) * image.width + sx) * 4;
            const std::size_t to = (std::size_t(row) * width + column) * 4;
            std::copy_n(image.pixels.begin() + std::ptrdiff_t(from), 4, out.pixels.begin() + std::ptrdiff_t(to));
        }
    }
    return out;
}

}  // namespace

SkinImage blank_skin_image(std::uint32_t width, std::uint32_t height) {
    SkinImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * height * 4, 0);
    return image;
}

SkinImageRef load_skin_image(const SkinModel& skin, std::string_view name) {
    const std::string lower = archive::skin_ascii_lower(name);
    std::string id = lower;
    if (const auto alias = skin.aliases.find(lower); alias != skin.aliases.end())
        id = alias->second;
    if (const auto bitmap = skin.bitmaps.find(id); bitmap != skin.bitmaps.end()) {
        const auto image = skin.images.find(bitmap->second.file);
        if (image == skin.images.end() || !image->second)
            return nullptr;
        const BitmapDef& def = bitmap->second;
        return std::make_shared<const SkinImage>(
            crop_skin_image(*image->second, std::max(def.x, 0), std::max(def.y, 0), def.w, def.h));
    }
    if (const auto image = skin.images.find(std::string(name)); image != skin.images.end())
        return image->second;
    if (const auto image = skin.images.find(archive::normalize_skin_path(name)); image != skin.images.end())
        return image->second;
    return nullptr;
}

SkinImage crop_skin_image(const SkinImage& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const std::int64_t cx = std::clamp<std::int64_t>(x, 0, image.width);
    const std::int64_t cy = std::clamp<std::int64_t>(y, 0, image.height);
    const std::int64_t left = std::int64_t(image.width) - cx;
    const std::int64_t below = std::int64_t(image.height) - cy;
    const std::int64_t cw = (w < 0 || w > left) ? left : w;
    const std::int64_t ch = (h < 0 || h > below) ? below : h;
    SkinImage out = blank_skin_image(std::uint32_t(cw), std::uint32_t(ch));
    for (std::int64_t row = 0; row < ch; ++row) {
        const std::size_t from = (std::size_t(cy + row) * image.width + std::size_t(cx)) * 4;
        std::copy_n(image.pixels.begin() + std::ptrdiff_t(from), std::size_t(cw) * 4,
                    out.pixels.begin() + std::ptrdiff_t(std::size_t(row) * std::size_t(cw) * 4));
    }
    return out;
}

SkinImage scale_skin_image(const SkinImage& image, std::uint32_t width, std::uint32_t height) {
    return resampled(image, width, height, [&](std::uint32_t column, std::uint32_t row) {
        return std::pair{std::uint32_t(std::uint64_t(column) * image.width / width),
                         std::uint32_t(std::uint64_t(row) * image.height / height)};
    });
}

SkinImage tile_skin_image(const SkinImage& image, std::uint32_t width, std::uint32_t height) {
    return resampled(image, width, height, [&](std::uint32_t column, std::uint32_t row) {
        return std::pair{column % image.width, row % image.height};
    });
}

void blit_image(SkinImage& canvas, const SkinImage& source, std::int32_t x, std::int32_t y) {
    for (std::uint32_t row = 0; row < source.height; ++row) {
        const std::int64_t ty = std::int64_t(y) + row;
        if (ty < 0 || ty >= std::int64_t(canvas.height))
            continue;
        for (std::uint32_t column = 0; column < source.width; ++column) {
            const std::int64_t tx = std::int64_t(x) + column;
            if (tx < 0 || tx >= std::int64_t(canvas.width))
                continue;
            const std::uint8_t* s = &source.pixels[(std::size_t(row) * source.width + column) * 4];
            const unsigned a = s[3];
            if (a == 0)
                continue;
            std::uint8_t* d = &canvas.pixels[(std::size_t(ty) * canvas.width + std::size_t(tx)) * 4];
            for (int c = 0; c < 3; ++c)
                d[c] = std::uint8_t((s[c] * a + d[c] * (255 - a)) / 255);
            d[3] = std::uint8_t(std::min(255u, a + (255 - a) * d[3] / 255));
        }
    }
}

void blit_image_alpha(SkinImage& canvas, const SkinImage& source, std::int32_t x, std::int32_t y, float opacity) {
    if (opacity >= 0.999f) {
        blit_image(canvas, source, x, y);
        return;
    }
    const float factor = std::clamp(opacity, 0.0f, 1.0f);
    SkinImage faded = source;
    for (std::size_t i = 3; i < faded.pixels.size(); i += 4)
        faded.pixels[i] = std::uint8_t(std::min(255.0f, std::trunc(float(faded.pixels[i]) * factor)));
    blit_image(canvas, faded, x, y);
}

}  // namespace tolvex::wal::model
