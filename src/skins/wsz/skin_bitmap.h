#pragma once
// The pixels of a classic skin: SkinBitmap, a decoded sheet at the skin's own size, owned; SpriteImage,
// a sprite's stored form, enlarged four times and shared without copying between the reader's thread
// and the engine thread. Every cut has exactly the size asked for: what lies outside the sheet is
// transparent black, so a small or damaged sheet still gives sprites of the sizes the windows expect.
// Plain values and pure functions; any thread.

#include "skins/wsz/skin_archive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::skins {

// A sheet wider or higher than this counts as undecodable; real skins stay far below it.
inline constexpr int MAX_SKIN_BITMAP_SIDE = 4096;
// Sprites are stored at four times the skin's pixels, so the windows only scale them down or up.
inline constexpr std::uint32_t SPRITE_ENLARGEMENT = 4;

// 8-bit RGBA, straight alpha, rows from the top: width × height × 4 bytes.
struct SkinBitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    bool operator==(const SkinBitmap&) const = default;
};

// The same layout in an immutable buffer shared by an atomic count; copies share the pixels.
struct SpriteImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
};

// Decodes a sheet by its content (a PNG under a ".bmp" name decodes too); nothing when it does not
// decode, a side passes MAX_SKIN_BITMAP_SIDE, or it is a BMP whose pixel data is shorter than its header
// says (refused before the decoder makes room for the whole picture).
[[nodiscard]] std::optional<SkinBitmap> decode_skin_bitmap(std::string_view bytes);

// Whether the bytes are a BMP without compression whose pixel rows are not all there; the padding of
// the last row may be missing, as some writers leave it out. False for anything else.
[[nodiscard]] bool is_truncated_bmp(std::string_view bytes);

// The first of the key's kept entries that decodes, or nothing.
[[nodiscard]] std::optional<SkinBitmap> decode_skin_sheet(const SkinArchive& archive, std::string_view key);

// The main sheet ("main.bmp") as decode_skin_sheet gives it; the archive then puts the folder of the
// entry that decoded first for every key, so the other sheets come from the same set.
[[nodiscard]] std::optional<SkinBitmap> decode_main_sheet(SkinArchive& archive);

// Each pixel becomes a block of 4 × 4 equal pixels, with no blending.
[[nodiscard]] SpriteImage to_sprite_image(const SkinBitmap& bitmap);

// A new w × h bitmap, transparent black, with the part of the rectangle that lies in the sheet copied
// to its top-left corner. A zero side gives an empty bitmap.
[[nodiscard]] SkinBitmap crop_sprite(const SkinBitmap& sheet, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                                     std::uint32_t h);

// The four bytes of a pixel as one little-endian number: red in the lowest byte, alpha in the highest.
// 0 outside the bitmap.
[[nodiscard]] std::uint32_t pixel_word(const SkinBitmap& bitmap, std::uint32_t x, std::uint32_t y);

}  // namespace tolvex::skins
