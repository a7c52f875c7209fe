#pragma once
// Pictures and skin models drawn in code for the raster, painter and view tests: images filled by a
// function of (x, y), a model holding them under file names with bitmap ids, aliases, colours and fonts.
// Test code only.

#include "wal/model/skin_model.h"
#include "wal/raster/rgba_image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tolvex::testing {

using Pixel = std::array<std::uint8_t, 4>;

inline wal::raster::RgbaImage drawn_image(std::uint32_t w, std::uint32_t h,
                                          const std::function<Pixel(std::uint32_t, std::uint32_t)>& pixel) {
    wal::raster::RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const Pixel p = pixel(x, y);
            std::copy(p.begin(), p.end(), image.pixels.begin() + std::ptrdiff_t((std::size_t(y) * w + x) * 4));
        }
    }
    return image;
}

inline wal::raster::RgbaImage solid_image(std::uint32_t w, std::uint32_t h, Pixel colour) {
    return drawn_image(w, h, [&](std::uint32_t, std::uint32_t) { return colour; });
}

// Each pixel's red is its column and green its row, opaque: where a pixel came from is readable.
inline wal::raster::RgbaImage coordinate_image(std::uint32_t w, std::uint32_t h) {
    return drawn_image(w, h, [](std::uint32_t x, std::uint32_t y) {
        return Pixel{std::uint8_t(x), std::uint8_t(y), 0, 255};
    });
}

inline Pixel pixel_at(const wal::raster::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// Adds an image file and a bitmap id covering it (or a rectangle of it).
inline void add_bitmap(wal::model::SkinModel& skin, const std::string& id, wal::raster::RgbaImage image,
                       std::int32_t x = -1, std::int32_t y = -1, std::int32_t w = -1, std::int32_t h = -1) {
    const std::string file = "img/" + id + ".png";
    skin.images[file] = std::make_shared<const wal::raster::RgbaImage>(std::move(image));
    skin.bitmaps[id] = wal::model::BitmapDef{file, x, y, w, h};
}

}  // namespace tolvex::testing
