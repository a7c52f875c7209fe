#pragma once
// RgbaImage: a plain picture in memory, straight (not premultiplied) 8-bit RGBA, rows from the top; the
// skin model's decoded images are the same type. Every image made here stays within 8192 pixels a side
// and 256 MiB, so a hostile size asks for no memory: the makers give none past the caps.
// Plain value; any thread.

#include "wal/model/skin_model.h"

#include <cstdint>

namespace tolvex::wal::raster {

using RgbaImage = model::SkinImage;

inline constexpr std::int64_t MAX_IMAGE_SIDE = 8192;
inline constexpr std::int64_t MAX_IMAGE_BYTES = std::int64_t(256) << 20;

// Whether an image of that size may be made: both sides 0..8192 and at most 256 MiB of pixels.
[[nodiscard]] constexpr bool image_size_allowed(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           width * height * 4 <= MAX_IMAGE_BYTES;
}

}  // namespace tolvex::wal::raster
