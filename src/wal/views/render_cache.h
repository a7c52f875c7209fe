#pragma once
// The render caches of a shown skin: drawable images by a key text that names all of their inputs (skin
// bitmaps, tiled bitmaps, bitmap-font texts, bars, outlines, animation frames, grids, gradients) and alpha
// hit regions by bitmap and size; a changed input makes a new key. The image cache is emptied whole when it
// holds more than 4000 entries before a painted or tiled image goes in, the region cache likewise.
// What the caches make at the sizes a skin's objects take (tiled and painted images, hit regions) is new
// memory a script can ask for again at every tick, each picture up to 256 MiB: the bytes of all that is
// still alive of it (in the caches or in a view) are counted and held to MAX_MADE_BYTES. One that would
// pass it empties both caches; if it still would, it is not made (the object draws nothing, or is hit on
// its whole box) and the log says so once for the skin. The skin's own bitmaps, bounded by the loader's
// total, are not counted.
// Engine thread; the page host keeps one RenderCaches beside its engine and drops it with the skin. A made
// picture may be let go on any thread.

#include "framework/ui/image/image.h"
#include "wal/model/skin_model.h"
#include "wal/raster/alpha_regions.h"
#include "wal/raster/composites.h"
#include "wal/raster/rgba_image.h"
#include "wal/raster/skin_colors.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tolvex::wal::views {

inline constexpr std::size_t IMAGE_CACHE_BOUND = 4000;
inline constexpr std::int64_t MAX_MADE_BYTES = std::int64_t(256) << 20;
inline constexpr std::string_view VIEWS_LOG_TARGET = "kyv_app_tolvex::wal::views";

// The bytes made by a skin's caches that are still alive; each made picture and region holds it and gives
// its bytes back when its last copy goes.
struct MadeBytes {
    std::atomic<std::int64_t> live{0};
    bool told = false;  // the refusal was logged (engine thread)
};

struct RenderCaches {
    std::unordered_map<std::string, framework::ui::Image> image_cache;
    // A null region records that the bitmap is missing or has no fully transparent pixel.
    std::unordered_map<std::string, raster::SharedRegion> region_cache;
    // TrueType font id (ASCII lower case) to the family the font service registered it under.
    std::map<std::string, std::string, std::less<>> skin_fonts;
    std::shared_ptr<MadeBytes> made = std::make_shared<MadeBytes>();
};

struct BitmapTextRecipe {
    std::string font_bitmap;
    raster::BitmapFontMetrics metrics;
    std::string text;
};

struct BarRecipe {
    std::array<std::string, 3> names;
    std::int32_t width = 0;
    std::int32_t height = 0;
    raster::BarDirection direction = raster::BarDirection::Horizontal;
};

struct StripRecipe {
    std::string image;
    std::int32_t frame_height = 0;
    std::int32_t frame_width = 0;
    std::int32_t layer_height = 0;
    std::int32_t layer_width = 0;
    std::int32_t frame = 0;
};

struct TileSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A skin bitmap by id or file name; tiled to the size when one is given and both sides are above 0 (the
// key is then "name|WxH"), else as it is (the key is the name). The bitmap as it is never empties the
// cache; a tiled one empties it past 4000 entries, as painted images do.
[[nodiscard]] std::optional<framework::ui::Image> cached_skin_bitmap(RenderCaches& caches, const model::SkinModel& skin,
                                                                     std::string_view name,
                                                                     std::optional<TileSize> size);
[[nodiscard]] std::optional<framework::ui::Image> cached_bitmap_text(RenderCaches& caches, const model::SkinModel& skin,
                                                                     std::string key, const BitmapTextRecipe& recipe);
[[nodiscard]] std::optional<framework::ui::Image> cached_bar_image(RenderCaches& caches, const model::SkinModel& skin,
                                                                   std::string key, const BarRecipe& recipe);
[[nodiscard]] std::optional<framework::ui::Image> cached_outline_image(RenderCaches& caches, std::string key,
                                                                       std::int32_t width, std::int32_t height,
                                                                       raster::SkinColor color);
// Looks the key up; on a miss makes the image with `paint`, empties the cache when it held more than 4000
// entries, and inserts. None when `paint` gives none (nothing is stored).
template <typename Paint>
[[nodiscard]] std::optional<framework::ui::Image> cached_painted(RenderCaches& caches, std::string key, Paint paint);

// One frame of an animation strip (not cached).
[[nodiscard]] std::optional<raster::RgbaImage> strip_frame(const model::SkinModel& skin, const StripRecipe& recipe);

// "WxH", as keys and messages name a size.
[[nodiscard]] std::string size_text(std::int64_t width, std::int64_t height);

// The drawable of an image; a zero side gives one transparent pixel.
[[nodiscard]] std::optional<framework::ui::Image> to_drawable(const raster::RgbaImage& image);
// The same for a picture the caches make, its bytes counted; none past MAX_MADE_BYTES (see above).
[[nodiscard]] std::optional<framework::ui::Image> made_drawable(RenderCaches& caches, raster::RgbaImage image);
void clear_image_cache(RenderCaches& caches);
// Inserts or replaces; gives the replaced entry.
std::optional<framework::ui::Image> insert_cached_image(RenderCaches& caches, std::string key,
                                                        framework::ui::Image image);
raster::SharedRegion insert_region(RenderCaches& caches, std::string key, raster::SharedRegion region);

// The region of a bitmap (or, with a strip recipe, of an animation frame) at w × h, through the cache.
struct RegionLookup {
    raster::SharedRegion region;  // null: none
};
[[nodiscard]] RegionLookup cached_region(RenderCaches& caches, const model::SkinModel& skin, const std::string& key,
                                         const std::optional<StripRecipe>& frame, std::string_view image,
                                         std::int32_t w, std::int32_t h);

template <typename Paint>
std::optional<framework::ui::Image> cached_painted(RenderCaches& caches, std::string key, Paint paint) {
    if (!caches.image_cache.empty()) {
        if (const auto hit = caches.image_cache.find(key); hit != caches.image_cache.end())
            return hit->second;
    }
    std::optional<raster::RgbaImage> pixels = paint();
    if (!pixels)
        return std::nullopt;
    auto drawable = made_drawable(caches, std::move(*pixels));
    if (!drawable)
        return std::nullopt;
    if (caches.image_cache.size() > IMAGE_CACHE_BOUND)
        clear_image_cache(caches);
    insert_cached_image(caches, std::move(key), *drawable);
    return drawable;
}

}  // namespace tolvex::wal::views
