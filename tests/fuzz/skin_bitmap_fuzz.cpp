// Fuzz entry of a skin's sheets: any bytes decoded by content as a skin bitmap (BMP of every depth, RLE,
// PNG under a ".bmp" name), then cut and enlarged as the reader does. A decoded sheet stays within the
// side cap and every cut has exactly the size asked for.

#include "skins/wsz/skin_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvex::skins;
    const auto sheet = decode_skin_bitmap(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!sheet)
        return 0;
    if (sheet->width > std::uint32_t(MAX_SKIN_BITMAP_SIDE) || sheet->height > std::uint32_t(MAX_SKIN_BITMAP_SIDE) ||
        sheet->pixels.size() != std::size_t(sheet->width) * sheet->height * 4)
        __builtin_trap();
    // A cut reaching past the sheet's corner, as a small sheet meets the sprite table.
    const SkinBitmap cut = crop_sprite(*sheet, sheet->width / 2, sheet->height / 2, 23, 18);
    if (cut.width != 23 || cut.height != 18 || cut.pixels.size() != 23 * 18 * 4)
        __builtin_trap();
    const SpriteImage sprite = to_sprite_image(cut);
    if (sprite.width != 92 || sprite.height != 72 || sprite.pixels->size() != 92 * 72 * 4)
        __builtin_trap();
    return 0;
}
