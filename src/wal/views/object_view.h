#pragma once
// ObjectView: what one skin object looks like and how the pointer treats it, computed by object_view from
// the engine and the render caches: its visual (an image, a bitmap-font or system-font text, a slider, a
// fill, a visualiser, the playlist editor or nothing), a key naming everything the visual depends on, its
// children, rectangle, hit region, alphas and pointer flags. A record is a snapshot; equal keys of one
// object mean equal visuals. Engine thread, with the caches held exclusively for the call.

#include "framework/ui/image/image.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/raster/alpha_regions.h"
#include "wal/raster/skin_colors.h"
#include "wal/views/render_cache.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tolvex::wal::views {

using raster::SkinColor;
using DrawableImage = framework::ui::Image;

enum class TextAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

namespace visuals {

struct None {
    bool operator==(const None&) const = default;
};

struct Image {
    DrawableImage image;
    bool operator==(const Image&) const = default;
};

struct BitmapText {
    DrawableImage image;
    std::int32_t width = 0;
    std::int32_t height = 0;
    TextAlign align = TextAlign::Left;
    bool operator==(const BitmapText&) const = default;
};

struct Text {
    std::string text;
    std::string family;
    float left_padding = 0;
    float right_padding = 0;
    float offset_x = 0;
    float offset_y = 0;
    float size = 14;
    SkinColor color{255, 255, 255, 255};
    bool bold = false;
    TextAlign align = TextAlign::Left;
    bool operator==(const Text&) const = default;
};

struct Slider {
    std::optional<DrawableImage> bar;
    std::optional<DrawableImage> thumb;
    raster::RegionRect thumb_rect;  // relative to the slider
    bool operator==(const Slider&) const = default;
};

struct Fill {
    SkinColor color;
    bool operator==(const Fill&) const = default;
};

// Colours 0..15 the spectrum bands, 16 the peaks, 17 the oscilloscope.
struct Vis {
    std::array<SkinColor, 18> colors{};
    std::int32_t mode = 0;
    bool operator==(const Vis&) const = default;
};

struct PlaylistEditor {
    bool operator==(const PlaylistEditor&) const = default;
};

}  // namespace visuals

using ObjectVisual = std::variant<visuals::None, visuals::Image, visuals::BitmapText, visuals::Text, visuals::Slider,
                                  visuals::Fill, visuals::Vis, visuals::PlaylistEditor>;

struct ObjectView {
    ObjectVisual visual;
    std::string key;
    std::vector<std::uint32_t> children;
    engine::ObjectRect rect;
    // Absent: no alpha region. Present and empty: no point takes the pointer. Relative to `rect`.
    raster::SharedRegion hit_region;
    float alpha = 1.0f;
    float active_alpha = 1.0f;
    float inactive_alpha = 1.0f;
    bool visible = false;
    bool interactive = false;
    bool drags_window = false;
    bool movable = false;
    bool ghost = true;
    bool is_container = false;

    // Field by field; images and regions by identity.
    bool operator==(const ObjectView&) const = default;
};

// The empty record for an id that names no live GUI object. Fills the caches as a side effect.
[[nodiscard]] ObjectView object_view(RenderCaches& caches, const engine::SkinEngine& engine, std::uint32_t id);

}  // namespace tolvex::wal::views
