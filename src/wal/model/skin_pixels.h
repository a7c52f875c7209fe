#pragma once
// Pixel operations on a skin's straight-RGBA images: the picture a name denotes (a bitmap id cut to its
// rectangle, a "sys:" image, an image file of the skin), cutting, nearest-neighbour scaling, tiling and
// source-over blending with an opacity, all with integer arithmetic so a picture is the same on every run.
// Pure functions; any thread.

#include "wal/model/skin_model.h"

#include <cstdint>
#include <string_view>

namespace tolvex::wal::model {

// A new transparent image of that size.
[[nodiscard]] SkinImage blank_skin_image(std::uint32_t width, std::uint32_t height);

[[nodiscard]] SkinImageRef load_skin_image(const SkinModel& skin, std::string_view name);
[[nodiscard]] SkinImage crop_skin_image(const SkinImage& image, std::int32_t x, std::int32_t y, std::int32_t w,
                                        std::int32_t h);
[[nodiscard]] SkinImage scale_skin_image(const SkinImage& image, std::uint32_t width, std::uint32_t height);
[[nodiscard]] SkinImage tile_skin_image(const SkinImage& image, std::uint32_t width, std::uint32_t height);
void blit_image(SkinImage& canvas, const SkinImage& source, std::int32_t x, std::int32_t y);
void blit_image_alpha(SkinImage& canvas, const SkinImage& source, std::int32_t x, std::int32_t y, float opacity);

}  // namespace tolvex::wal::model
