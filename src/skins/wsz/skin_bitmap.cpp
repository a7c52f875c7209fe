/*
 * Turns the bytes of skin image files into RGBA pixels, then cuts, enlarges and reads those
 * pixels. The sheet functions try a key's archive entries in order through decode_skin_bitmap,
 * which checks a BMP's size by header arithmetic before the general decoder runs.
 * decode_main_sheet also changes the archive's folder order, so it has to run before the other
 * sheets are looked up. The remaining functions rely on pixels holding width × height × 4 bytes.
 */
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

// Each byte passes through uint8_t first: where char is signed, 0xFF would otherwise widen to a
// negative number and set all the upper bits. The caller makes sure that at + 3 lies inside the
// view.
std::uint32_t le_u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

std::uint16_t le_u16(std::string_view bytes, std::size_t at) {
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

// BMP: a 14-byte file header ("BM", size, reserved, pixel data offset), then the info header whose
// first four bytes give its length: 12 for the old OS/2 form (16-bit sides), 40 or more otherwise.
constexpr std::size_t FILE_HEADER = 14;
constexpr std::uint32_t CORE_HEADER = 12;
constexpr std::uint32_t INFO_HEADER = 40;
constexpr std::uint32_t NO_COMPRESSION = 0;
constexpr std::uint32_t BIT_FIELDS = 3;
constexpr std::uint32_t ALPHA_BIT_FIELDS = 6;

}  // namespace

bool is_truncated_bmp(std::string_view bytes) {
    // These 26 bytes cover every read for the short header, whose last field ends at byte 25; the
    // longer form reads up to byte 33 and has its own size test.
    if (bytes.size() < FILE_HEADER + CORE_HEADER || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint64_t offset = le_u32(bytes, 10);
    const std::uint32_t header = le_u32(bytes, FILE_HEADER);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = NO_COMPRESSION;
    if (header == CORE_HEADER) {
        width = le_u16(bytes, 18);
        height = le_u16(bytes, 20);
        bits = le_u16(bytes, 24);
    } else if (header >= INFO_HEADER && bytes.size() >= FILE_HEADER + INFO_HEADER) {
        const auto signed_width = std::int32_t(le_u32(bytes, 18));
        const auto signed_height = std::int32_t(le_u32(bytes, 22));
        // Negative heights are top-down rows; the decoder judges a negative width.
        if (signed_width <= 0)
            return false;
        width = std::uint64_t(signed_width);
        // Widened before the negation, because -2147483648 has no positive counterpart in 32 bits.
        height = std::uint64_t(signed_height < 0 ? -std::int64_t(signed_height) : signed_height);
        bits = le_u16(bytes, 28);
        compression = le_u32(bytes, 30);
    } else {
        return false;
    }
    // Run-length coded rows may be short by design; other codings are the decoder's to judge.
    if (compression != NO_COMPRESSION && compression != BIT_FIELDS && compression != ALPHA_BIT_FIELDS)
        return false;
    // A zero height must stop here, or height - 1 below would wrap round.
    if (bits == 0 || bits > 32 || width == 0 || height == 0)
        return false;
    // Rows are padded to 4 bytes. Three pixels of 24 bits make 72 bits, so row is 12 and last_row
    // 9; two such rows at offset 54 need 54 + 12 + 9 = 75 bytes.
    const std::uint64_t row = (width * bits + 31) / 32 * 4;
    const std::uint64_t last_row = (width * bits + 7) / 8;
    const std::uint64_t needed = offset + row * (height - 1) + last_row;
    return bytes.size() < needed;
}

std::optional<SkinBitmap> decode_skin_sheet(const SkinArchive& archive, std::string_view key) {
    for (const SkinArchive::Entry& entry : archive.all(key))
        if (auto decoded = decode_skin_bitmap(entry.bytes))
            return decoded;
    return std::nullopt;
}

std::optional<SkinBitmap> decode_main_sheet(SkinArchive& archive) {
    for (const SkinArchive::Entry& entry : archive.all("main.bmp")) {
        if (auto decoded = decode_skin_bitmap(entry.bytes)) {
            // Copied before prefer_folder changes the archive that entry came from; the return
            // that follows keeps the loop from going on after the change.
            const std::string folder = entry.folder;
            archive.prefer_folder(folder);
            return decoded;
        }
    }
    return std::nullopt;
}

std::optional<SkinBitmap> decode_skin_bitmap(std::string_view bytes) {
    if (is_truncated_bmp(bytes))
        return std::nullopt;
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
        // Fills the first of k output rows pixel by pixel, then copies it whole k - 1 times. For a
        // sheet 2 pixels wide out_row is 32 bytes, so sheet row 1 starts at byte 1 × 4 × 32 = 128.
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
    // The corner test above keeps these unsigned subtractions from wrapping. With a sheet 10 wide,
    // x = 8 and w = 5, two columns are copied and the other three stay zero.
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
    // Bytes 1, 2, 3, 4 give 0x04030201.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace tolvex::skins
