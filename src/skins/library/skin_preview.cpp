/*
 * Turns the bytes of a skin file into a picture with four bytes per pixel. load_skin_task branches
 * on the kind: a modern skin goes to the wal preview, a classic one through classic_preview_bitmap
 * and then doubled. The classic picture is built in a fixed order of body, title bar and region
 * mask, all on one bitmap. An archive or main sheet that can't be read ends it with no picture,
 * while the title bar and the region are optional extras.
 */
#include "skins/library/skin_preview.h"

#include "framework/core/utf8_repair.h"
#include "skins/wsz/region_text.h"
#include "skins/wsz/skin_archive.h"
#include "skins/wsz/skin_bitmap.h"
#include "skins/wsz/skin_text.h"
#include "wal/preview/skin_preview.h"

#include <algorithm>

namespace tolvex::skins {

namespace {

constexpr std::uint32_t TITLE_BAR_X = 27;
constexpr std::uint32_t TITLE_BAR_HEIGHT = 14;

// Source-over with straight alpha.
void draw_over(SkinBitmap& target, const SkinBitmap& source) {
    // The overlap of both sizes, so a bar larger than the picture can't run past either buffer.
    const std::uint32_t width = std::min(target.width, source.width);
    const std::uint32_t height = std::min(target.height, source.height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* s = source.pixels.data() + (std::size_t(y) * source.width + x) * 4;
            std::uint8_t* t = target.pixels.data() + (std::size_t(y) * target.width + x) * 4;
            const unsigned sa = s[3];
            const unsigned ta = t[3];
            // Half-covering 128 over an opaque 255 gives 128 + 255 * 127 / 255 = 255; the sum
            // never passes 255.
            const unsigned out_a = sa + ta * (255 - sa) / 255;
            // Both pixels are fully transparent: the colour step below would divide by zero.
            if (out_a == 0) {
                std::fill(t, t + 4, 0);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                t[c] = std::uint8_t((s[c] * sa + t[c] * ta * (255 - sa) / 255) / out_a);
            t[3] = std::uint8_t(out_a);
        }
    }
}

SpriteImage doubled(const SkinBitmap& bitmap) {
    const std::uint32_t width = bitmap.width * 2;
    const std::uint32_t height = bitmap.height * 2;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    // Halving the target coordinates repeats each source pixel as a 2 × 2 block: columns 4 and 5
    // both read column 2.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            std::copy_n(bitmap.pixels.data() + (std::size_t(y / 2) * bitmap.width + x / 2) * 4, 4,
                        pixels.data() + (std::size_t(y) * width + x) * 4);
    return SpriteImage{width, height, std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels))};
}

}  // namespace

std::optional<SkinBitmap> classic_preview_bitmap(std::string_view bytes) {
    auto archive = open_skin_archive(bytes);
    if (!archive)
        return std::nullopt;
    const auto main = decode_main_sheet(*archive);
    if (!main || main->width == 0 || main->height == 0)
        return std::nullopt;
    SkinBitmap picture =
        crop_sprite(*main, 0, 0, std::min(main->width, PREVIEW_WIDTH), std::min(main->height, PREVIEW_HEIGHT));
    // The strict comparison keeps the unsigned width minus TITLE_BAR_X above zero: a sheet 100
    // wide leaves 73 columns, one 27 wide is skipped.
    if (const auto title_bar = decode_skin_sheet(*archive, "titlebar.bmp");
        title_bar && title_bar->width > TITLE_BAR_X) {
        const SkinBitmap bar =
            crop_sprite(*title_bar, TITLE_BAR_X, 0, std::min(title_bar->width - TITLE_BAR_X, PREVIEW_WIDTH),
                        std::min(title_bar->height, TITLE_BAR_HEIGHT));
        draw_over(picture, bar);
    }
    // Applied last, so that the mask also cuts the title bar.
    if (const std::string* region = archive->find("region.txt")) {
        const RegionMap regions = parse_region_txt(framework::core::repaired_utf8(*region));
        if (const auto normal = regions.find("normal"); normal != regions.end())
            apply_region_mask(normal->second, picture);
    }
    return picture;
}

std::optional<SpriteImage> load_skin_task(std::string_view bytes, SkinKind kind) {
    if (kind == SkinKind::Modern) {
        const wal::model::SkinImageRef picture = wal::preview::modern_skin_preview(bytes);
        if (!picture)
            return std::nullopt;
        return SpriteImage{picture->width, picture->height,
                           std::make_shared<const std::vector<std::uint8_t>>(picture->pixels)};
    }
    const auto picture = classic_preview_bitmap(bytes);
    if (!picture)
        return std::nullopt;
    return doubled(*picture);
}

}  // namespace tolvex::skins
