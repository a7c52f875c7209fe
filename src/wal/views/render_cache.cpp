#include "wal/views/render_cache.h"

#include "wal/raster/composites.h"
#include "wal/raster/raster.h"

#include <memory>
#include <vector>

namespace tolvex::wal::views {

using framework::ui::Image;
using raster::RgbaImage;

std::optional<Image> to_drawable(const RgbaImage& image) {
    if (image.width == 0 || image.height == 0)
        return framework::ui::image_from_rgba(1, 1, std::make_shared<const std::vector<std::uint8_t>>(4, 0));
    return framework::ui::image_from_rgba(int(image.width), int(image.height),
                                          std::make_shared<const std::vector<std::uint8_t>>(image.pixels));
}

void clear_image_cache(RenderCaches& caches) {
    caches.image_cache.clear();
}

std::optional<Image> insert_cached_image(RenderCaches& caches, std::string key, Image image) {
    const auto [entry, inserted] = caches.image_cache.try_emplace(std::move(key), image);
    if (inserted)
        return std::nullopt;
    return std::exchange(entry->second, std::move(image));
}

raster::SharedRegion insert_region(RenderCaches& caches, std::string key, raster::SharedRegion region) {
    const auto [entry, inserted] = caches.region_cache.try_emplace(std::move(key), region);
    if (inserted)
        return nullptr;
    return std::exchange(entry->second, std::move(region));
}

std::optional<Image> cached_skin_bitmap(RenderCaches& caches, const model::SkinModel& skin, std::string_view name,
                                        std::optional<TileSize> size) {
    if (name.empty())
        return std::nullopt;
    std::string key(name);
    if (size)
        key += "|" + std::to_string(size->width) + "x" + std::to_string(size->height);
    if (!caches.image_cache.empty()) {
        if (const auto hit = caches.image_cache.find(key); hit != caches.image_cache.end())
            return hit->second;
    }
    const model::SkinImageRef bitmap = raster::load_skin_image(skin, name);
    if (!bitmap)
        return std::nullopt;
    std::optional<Image> drawable;
    if (size && size->width > 0 && size->height > 0) {
        const auto tiled = raster::tile_image(*bitmap, size->width, size->height);
        if (!tiled)
            return std::nullopt;
        drawable = to_drawable(*tiled);
    } else {
        drawable = to_drawable(*bitmap);
    }
    if (!drawable)
        return std::nullopt;
    insert_cached_image(caches, std::move(key), *drawable);
    return drawable;
}

std::optional<Image> cached_bitmap_text(RenderCaches& caches, const model::SkinModel& skin, std::string key,
                                        const BitmapTextRecipe& recipe) {
    return cached_painted(caches, std::move(key), [&] {
        return raster::render_bitmap_font_text(skin, recipe.font_bitmap, recipe.metrics, recipe.text);
    });
}

std::optional<Image> cached_bar_image(RenderCaches& caches, const model::SkinModel& skin, std::string key,
                                      const BarRecipe& recipe) {
    return cached_painted(caches, std::move(key), [&] {
        return raster::paint_three_part_bar(skin, recipe.names, recipe.width, recipe.height, recipe.direction);
    });
}

std::optional<Image> cached_outline_image(RenderCaches& caches, std::string key, std::int32_t width,
                                          std::int32_t height, raster::SkinColor color) {
    return cached_painted(caches, std::move(key), [&]() -> std::optional<RgbaImage> {
        const std::int64_t w = width < 2 ? 1 : width;
        const std::int64_t h = height < 2 ? 1 : height;
        return raster::paint_rectangle(w, h, color, false);
    });
}

std::optional<RgbaImage> strip_frame(const model::SkinModel& skin, const StripRecipe& recipe) {
    const model::SkinImageRef bitmap = raster::load_skin_image(skin, recipe.image);
    if (!bitmap)
        return std::nullopt;
    const std::int64_t W = bitmap->width;
    const std::int64_t H = bitmap->height;
    const std::int64_t n = recipe.frame;
    if (recipe.frame_height > 0)
        return raster::crop_image(*bitmap, 0, n * recipe.frame_height, W, recipe.frame_height);
    if (recipe.frame_width == 0 && recipe.layer_height > 0 && recipe.layer_height < H && recipe.layer_width >= W)
        return raster::crop_image(*bitmap, 0, n * recipe.layer_height, W, recipe.layer_height);
    const std::int64_t fw = recipe.frame_width > 0   ? recipe.frame_width
                            : recipe.layer_width > 0 ? recipe.layer_width
                                                     : W;
    return raster::crop_image(*bitmap, n * fw, 0, fw, H);
}

RegionLookup cached_region(RenderCaches& caches, const model::SkinModel& skin, const std::string& key,
                           const std::optional<StripRecipe>& frame, std::string_view image, std::int32_t w,
                           std::int32_t h) {
    if (const auto hit = caches.region_cache.find(key); hit != caches.region_cache.end())
        return {hit->second};
    raster::SharedRegion region;
    if (frame) {
        if (auto cut = strip_frame(skin, *frame)) {
            if (auto rects = raster::region_from_image(std::move(*cut), w, h))
                region = raster::new_region_rc(std::move(*rects));
        }
    } else if (const model::SkinImageRef bitmap = raster::load_skin_image(skin, image)) {
        if (auto rects = raster::alpha_region_rects(*bitmap, w, h))
            region = raster::new_region_rc(std::move(*rects));
    }
    insert_region(caches, key, region);
    return {region};
}

}  // namespace tolvex::wal::views
