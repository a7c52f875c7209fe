#pragma once
// The composite painters of skin objects: the three-part bar of sliders, the nine-part frame of grids, the
// linear gradient and the bitmap-font text. Each starts from a transparent canvas of at least one pixel and
// leaves a missing bitmap's part out; each gives none for a size past the caps of rgba_image.h.
// Pure functions; any thread.

#include "wal/model/skin_model.h"
#include "wal/raster/gradient_stops.h"
#include "wal/raster/rgba_image.h"
#include "wal/raster/skin_colors.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvex::wal::raster {

enum class BarDirection : std::uint8_t { Horizontal, Vertical };

struct GradientVector {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 1.0;
    double y2 = 1.0;
};

// The first, middle and last piece: left to right, or top to bottom when vertical.
[[nodiscard]] std::optional<RgbaImage> paint_three_part_bar(const model::SkinModel& skin,
                                                            const std::array<std::string, 3>& names, std::int32_t w,
                                                            std::int32_t h, BarDirection direction);

// Top-left, top, top-right, left, middle, right, bottom-left, bottom, bottom-right.
[[nodiscard]] std::optional<RgbaImage> paint_nine_slice(const model::SkinModel& skin,
                                                        const std::array<std::string, 9>& names, std::int32_t w,
                                                        std::int32_t h);

// In unit coordinates of the canvas; the stops sorted by position. No stops: transparent.
[[nodiscard]] std::optional<RgbaImage> paint_gradient(std::int32_t w, std::int32_t h, GradientVector vector,
                                                      std::span<const GradientStop> stops);

// A w x h rectangle of one colour: filled, or only its one-pixel outline.
[[nodiscard]] std::optional<RgbaImage> paint_rectangle(std::int64_t w, std::int64_t h, SkinColor color, bool filled);

struct BitmapFontMetrics {
    std::int32_t char_width = 0;
    std::int32_t char_height = 0;
    std::int32_t h_spacing = 0;
};

// A reference beginning "id:" names a bitmap element; any other is a decoded image's path as it is.
[[nodiscard]] std::optional<RgbaImage> render_bitmap_font_text(const model::SkinModel& skin,
                                                               std::string_view font_bitmap, BitmapFontMetrics metrics,
                                                               std::string_view text);

// The glyph cell (column, row) of a character in a skin's bitmap font.
[[nodiscard]] std::pair<std::int32_t, std::int32_t> bitmap_font_cell(char32_t character);

// The width a bitmap-font text takes: characters × max(width + spacing, 1), at least 1, saturated.
[[nodiscard]] std::int64_t bitmap_text_width(BitmapFontMetrics metrics, std::size_t characters);

}  // namespace tolvex::wal::raster
