#include "skins/wsz/skin_bitmap.h"

#include "framework/ui/image/image_decode.h"

#include <algorithm>
#include <cstring>

namespace tolvex::skins {

namespace {

framework::ui::ImageLimits sheet_limits() {
    framework::ui::ImageLimits limits;
    limits.max_side = MAX_SKIN_BITMAP_SIDE;
    limits.max_pixels = std::uint64_t(MAX_SKIN_BITMAP_SIDE) * MAX_SKIN_BITMAP_SIDE;
    // A full-size sheet in RGBA (64 MiB) and the decoder's working copy.
    limits.allocation_limit_mb = 256;
    return limits;
}

}  // namespace

std::optional<SkinBitmap> decode_skin_bitmap(std::string_view bytes) {
    auto decoded = framework::ui::decode_image_rgba(bytes, sheet_limits());
    if (!decoded || decoded->width == 0 || decoded->height == 0)
        return std::nullopt;
    return SkinBitmap{decoded->width, decoded->height, std::move(decoded->bytes)};
}

SpriteImage to_sprite_image(const SkinBitmap& bitmap) {
    constexpr std::uint32_t k = SPRITE_ENLARGEMENT;
    const std::size_t out_width = std::size_t(bitmap.width) * k;
    const std::size_t out_height = std::size_t(bitmap.height) * k;
    const std::size_t out_row = out_width * 4;
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(out_row * out_height);
    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        std::uint8_t* first = pixels->data() + std::size_t(y) * k * out_row;
        const std::uint8_t* in = bitmap.pixels.data() + std::size_t(y) * bitmap.width * 4;
        for (std::uint32_t x = 0; x < bitmap.width; ++x)
            for (std::uint32_t copy = 0; copy < k; ++copy)
                std::memcpy(first + (std::size_t(x) * k + copy) * 4, in + std::size_t(x) * 4, 4);
        for (std::uint32_t copy = 1; copy < k; ++copy)
            std::memcpy(first + copy * out_row, first, out_row);
    }
    return SpriteImage{std::uint32_t(out_width), std::uint32_t(out_height), std::move(pixels)};
}

SkinBitmap crop_sprite(const SkinBitmap& sheet, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    SkinBitmap crop;
    crop.width = w;
    crop.height = h;
    if (w == 0 || h == 0)
        return crop;
    crop.pixels.assign(std::size_t(w) * h * 4, 0);
    if (x >= sheet.width || y >= sheet.height)
        return crop;
    const std::uint32_t copy_width = std::min(sheet.width - x, w);
    const std::uint32_t copy_height = std::min(sheet.height - y, h);
    for (std::uint32_t row = 0; row < copy_height; ++row)
        std::memcpy(crop.pixels.data() + std::size_t(row) * w * 4,
                    sheet.pixels.data() + (std::size_t(y + row) * sheet.width + x) * 4, std::size_t(copy_width) * 4);
    return crop;
}

std::uint32_t pixel_word(const SkinBitmap& bitmap, std::uint32_t x, std::uint32_t y) {
    if (x >= bitmap.width || y >= bitmap.height)
        return 0;
    const std::uint8_t* p = bitmap.pixels.data() + (std::size_t(y) * bitmap.width + x) * 4;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace tolvex::skins
