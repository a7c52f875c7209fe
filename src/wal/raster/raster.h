#pragma once
// The raster toolkit every painted skin object rests on: a bitmap by id or file name, cutting, nearest-
// neighbour scaling, tiling and source-over blending with an opacity, all in integer arithmetic so a
// picture is the same on every run. Makers give none for a size past the caps of rgba_image.h.
// Pure functions; any thread (the skin model's images are shared and only read).

#include "wal/model/skin_model.h"
#include "wal/raster/rgba_image.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvex::wal::raster {

// The picture a name denotes: a bitmap id (through one alias step) cut to its rectangle, or an image file
// of the skin (the name normalised as file references are). Null when the skin has none.
[[nodiscard]] model::SkinImageRef load_skin_image(const model::SkinModel& skin, std::string_view name);

// The rectangle clipped to the image; a negative or too large side runs to the image's edge.
[[nodiscard]] RgbaImage crop_image(const RgbaImage& image, std::int64_t x, std::int64_t y, std::int64_t w,
                                   std::int64_t h);
// Nearest neighbour without a half-pixel offset; transparent when a side is 0.
[[nodiscard]] std::optional<RgbaImage> scale_image(const RgbaImage& image, std::int64_t w, std::int64_t h);
[[nodiscard]] std::optional<RgbaImage> scale_image(RgbaImage&& image, std::int64_t w, std::int64_t h);
// Pixel (x, y) is the source's (x mod width, y mod height); transparent when a side is 0.
[[nodiscard]] std::optional<RgbaImage> tile_image(const RgbaImage& image, std::int64_t w, std::int64_t h);
[[nodiscard]] std::optional<RgbaImage> new_canvas(std::int64_t w, std::int64_t h);

// Source over destination, in place; pixels outside the destination are skipped.
void blit_image(RgbaImage& destination, const RgbaImage& source, std::int64_t x, std::int64_t y);
// The same with every source alpha multiplied by the opacity (0.999 or more: a plain blit).
void blit_image_alpha(RgbaImage& destination, const RgbaImage& source, std::int64_t x, std::int64_t y, float opacity);

}  // namespace tolvex::wal::raster
