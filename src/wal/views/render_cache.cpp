/*
 * Makes and keeps the drawable images and hit regions of a skin, each under a key text. On a miss
 * the raster work is done, has_room is asked whether the bytes fit the shared budget, and the
 * result is wrapped with a deleter that gives those bytes back. Images that could not be made are
 * not stored and are tried again at the next call, while a null region is stored and counts as a
 * hit. Asking for room may empty both caches, so no iterator or reference into them may be held
 * across a call that makes something.
 */
#include "wal/views/render_cache.h"

#include "framework/log/log.h"
#include "wal/raster/composites.h"
#include "wal/raster/raster.h"

#include <memory>
#include <vector>

namespace tolvex::wal::views {

using framework::ui::Image;
using raster::RgbaImage;

std::optional<Image> to_drawable(const RgbaImage& image) {
    // Four zero bytes are one transparent RGBA pixel.
    if (image.width == 0 || image.height == 0)
        return framework::ui::image_from_rgba(1, 1, std::make_shared<const std::vector<std::uint8_t>>(4, 0));
    // The pixels are copied, so the drawable does not depend on the lifetime of the image passed
    // in.
    return framework::ui::image_from_rgba(int(image.width), int(image.height),
                                          std::make_shared<const std::vector<std::uint8_t>>(image.pixels));
}

namespace {

// Whether `bytes` more may be made: room within MAX_MADE_BYTES, after emptying both caches when there is
// none. `what` and the size name the picture for the log.
bool has_room(RenderCaches& caches, std::int64_t bytes, std::string_view what, std::int64_t width,
              std::int64_t height) {
    // The picture asked for is included in the sum. The limit is 268435456 bytes, so 67 live
    // pictures of 1000x1000 at 4 bytes a pixel (268000000) fit and a 68th does not.
    const auto fits = [&] { return caches.made->live.load() + bytes <= MAX_MADE_BYTES; };
    if (fits())
        return true;
    // Clearing only drops the references held by the caches. A picture that a view still holds
    // stays alive and counted, which is why the room is measured again afterwards.
    caches.image_cache.clear();
    caches.region_cache.clear();
    if (fits())
        return true;
    // The flag lives beside the counter and is not reset by clearing, so a script that asks at
    // every tick does not flood the log.
    if (!caches.made->told) {
        caches.made->told = true;
        framework::log::warn(VIEWS_LOG_TARGET, "wal: " + std::string(what) + " " + size_text(width, height) +
                                                   " not made: the skin's drawn pictures would take more than " +
                                                   std::to_string(MAX_MADE_BYTES >> 20) + " MiB");
    }
    return false;
}

}  // namespace

std::string size_text(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Takes the image by value so that its pixels can be moved instead of copied. An empty image takes
// the path of to_drawable and is not counted.
std::optional<Image> made_drawable(RenderCaches& caches, RgbaImage image) {
    if (image.width == 0 || image.height == 0)
        return to_drawable(image);
    // Read before the pixels are moved out below. The same number is added now and subtracted by
    // the deleter, so the count returns to where it was.
    const auto bytes = static_cast<std::int64_t>(image.pixels.size());
    if (!has_room(caches, bytes, "a picture of", image.width, image.height))
        return std::nullopt;
    caches.made->live += bytes;
    // The deleter keeps its own share of the counter, so a picture that outlives the RenderCaches
    // still has a count to subtract from. The count is atomic because the deleter may run on
    // another thread.
    std::shared_ptr<const std::vector<std::uint8_t>> pixels(
        new std::vector<std::uint8_t>(std::move(image.pixels)),
        [made = caches.made, bytes](const std::vector<std::uint8_t>* gone) {
            made->live -= bytes;
            delete gone;
        });
    return framework::ui::image_from_rgba(int(image.width), int(image.height), std::move(pixels));
}

void clear_image_cache(RenderCaches& caches) {
    caches.image_cache.clear();
}

std::optional<Image> insert_cached_image(RenderCaches& caches, std::string key, Image image) {
    // For a new key this inserts and the function gives none. For a known key try_emplace leaves
    // the old image in place, and the exchange below swaps it out and hands it back.
    const auto [entry, inserted] = caches.image_cache.try_emplace(std::move(key), image);
    if (inserted)
        return std::nullopt;
    return std::exchange(entry->second, std::move(image));
}

// The size is tested before the insertion, so the map can reach 4001 entries; the next call then
// empties it, even when its key was already there.
raster::SharedRegion insert_region(RenderCaches& caches, std::string key, raster::SharedRegion region) {
    // One for each size an object took: as many as a script asks for.
    if (caches.region_cache.size() > IMAGE_CACHE_BOUND)
        caches.region_cache.clear();
    const auto [entry, inserted] = caches.region_cache.try_emplace(std::move(key), region);
    if (inserted)
        return nullptr;
    return std::exchange(entry->second, std::move(region));
}

std::optional<Image> cached_skin_bitmap(RenderCaches& caches, const model::SkinModel& skin, std::string_view name,
                                        std::optional<TileSize> size) {
    if (name.empty())
        return std::nullopt;
    // A size with a side of 0 draws the bitmap as it is: one entry for every such size, not a copy each.
    const bool tiled = size && size->width > 0 && size->height > 0;
    std::string key(name);
    if (tiled)
        key += "|" + size_text(size->width, size->height);
    if (!caches.image_cache.empty()) {
        if (const auto hit = caches.image_cache.find(key); hit != caches.image_cache.end())
            return hit->second;
    }
    const model::SkinImageRef bitmap = raster::load_skin_image(skin, name);
    if (!bitmap)
        return std::nullopt;
    std::optional<Image> drawable;
    if (tiled) {
        // Asked before the tiles are laid: a size past the room costs nothing.
        if (!raster::image_size_allowed(size->width, size->height))
            return std::nullopt;
        const std::int64_t bytes = std::int64_t(size->width) * size->height * 4;
        if (!has_room(caches, bytes, "a picture of", size->width, size->height))
            return std::nullopt;
        auto laid = raster::tile_image(*bitmap, size->width, size->height);
        if (!laid)
            return std::nullopt;
        // The check above reserved nothing: made_drawable asks for room again and is what adds the
        // bytes to the count.
        drawable = made_drawable(caches, std::move(*laid));
    } else {
        // A bitmap at its own size goes through to_drawable, so it is neither counted nor refused
        // for lack of room.
        drawable = to_drawable(*bitmap);
    }
    if (!drawable)
        return std::nullopt;
    // Tiled sizes are as many as a script asks for: they are bound like painted images.
    if (tiled && caches.image_cache.size() > IMAGE_CACHE_BOUND)
        clear_image_cache(caches);
    insert_cached_image(caches, std::move(key), *drawable);
    return drawable;
}

std::optional<Image> cached_bitmap_text(RenderCaches& caches, const model::SkinModel& skin, std::string key,
                                        const BitmapTextRecipe& recipe) {
    // On a hit the recipe is not looked at, so the key has to tell apart every recipe that draws
    // differently. The lambda runs before cached_painted returns and may capture by reference.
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
        // Sides below 2 become 1, so a width of 0 or -3 still gives an outline one pixel wide.
        const std::int64_t w = width < 2 ? 1 : width;
        const std::int64_t h = height < 2 ? 1 : height;
        return raster::paint_rectangle(w, h, color, false);
    });
}

// Finds how the frames are laid out, in this order: a given frame height means a vertical strip,
// then the layer's shape may suggest one, else the strip is horizontal. The offsets are computed
// in 64 bits, so frame times size cannot overflow.
std::optional<RgbaImage> strip_frame(const model::SkinModel& skin, const StripRecipe& recipe) {
    const model::SkinImageRef bitmap = raster::load_skin_image(skin, recipe.image);
    if (!bitmap)
        return std::nullopt;
    const std::int64_t W = bitmap->width;
    const std::int64_t H = bitmap->height;
    const std::int64_t n = recipe.frame;
    // Frame 2 with a frame height of 30 is cut at y 60, across the whole bitmap width.
    if (recipe.frame_height > 0)
        return raster::crop_image(*bitmap, 0, n * recipe.frame_height, W, recipe.frame_height);
    // With no frame size given, a layer at least as wide as the bitmap but lower is read as a
    // vertical strip: a 40x120 bitmap on a 40x30 layer has frame 2 at y 60.
    if (recipe.frame_width == 0 && recipe.layer_height > 0 && recipe.layer_height < H && recipe.layer_width >= W)
        return raster::crop_image(*bitmap, 0, n * recipe.layer_height, W, recipe.layer_height);
    // A 120x30 bitmap on a 30x30 layer ends up here: the frame width is 30 and frame 2 is cut at x
    // 60. With no width known, the whole bitmap is one frame.
    const std::int64_t fw = recipe.frame_width > 0   ? recipe.frame_width
                            : recipe.layer_width > 0 ? recipe.layer_width
                                                     : W;
    return raster::crop_image(*bitmap, n * fw, 0, fw, H);
}

namespace {

// A hit region the cache made, its bytes counted; none past MAX_MADE_BYTES: the object is hit on its box.
raster::SharedRegion made_region(RenderCaches& caches, raster::RegionRects rects, std::int32_t w, std::int32_t h) {
    const auto bytes = static_cast<std::int64_t>(rects.size() * sizeof(raster::RegionRect));
    if (!has_room(caches, bytes, "the hit region of", w, h))
        return nullptr;
    caches.made->live += bytes;
    // Same scheme as made_drawable: the deleter shares the counter and subtracts what was added.
    return raster::SharedRegion(new raster::RegionRects(std::move(rects)),
                                [made = caches.made, bytes](const raster::RegionRects* gone) {
                                    made->live -= bytes;
                                    delete gone;
                                });
}

}  // namespace

RegionLookup cached_region(RenderCaches& caches, const model::SkinModel& skin, const std::string& key,
                           const std::optional<StripRecipe>& frame, std::string_view image, std::int32_t w,
                           std::int32_t h) {
    // Tests that the key is present, not that the region is non-null, so a stored null answers at
    // once.
    if (const auto hit = caches.region_cache.find(key); hit != caches.region_cache.end())
        return {hit->second};
    raster::SharedRegion region;
    if (frame) {
        if (auto cut = strip_frame(skin, *frame)) {
            if (auto rects = raster::region_from_image(std::move(*cut), w, h))
                region = made_region(caches, std::move(*rects), w, h);
        }
    } else if (const model::SkinImageRef bitmap = raster::load_skin_image(skin, image)) {
        if (auto rects = raster::alpha_region_rects(*bitmap, w, h))
            region = made_region(caches, std::move(*rects), w, h);
    }
    // Null results are stored too, so a bitmap without a region is not examined at each call.
    // Cache and caller share one region, whose bytes stay counted until both let go.
    insert_region(caches, key, region);
    return {region};
}

}  // namespace tolvex::wal::views
