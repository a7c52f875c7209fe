/*
 * Paints the equalizer curve in software onto a copy of the skin's background. The preamp line
 * goes first and the curve after it, so the curve covers the line where they cross. Both turn
 * gains into rows with the same function, and each write goes through one clipped pixel setter, so
 * a background smaller than the graph loses pixels instead of being overrun.
 */
#include "pages/classic/eq_graph.h"

#include "settings/settings_writers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tolvex::pages::classic {

namespace {

constexpr int GRAPH_ROWS = 19;
constexpr int GRAPH_COLUMNS = 113;
constexpr std::uint32_t OPAQUE_GREEN = 0xFF00FF00;  // red in the lowest byte

void put_pixel(skins::SkinBitmap& canvas, int x, int y, std::uint32_t word) {
    if (x < 0 || y < 0 || std::uint32_t(x) >= canvas.width || std::uint32_t(y) >= canvas.height)
        return;
    // Rows are stored top down without padding, four bytes a pixel. In a 113 wide canvas, x = 2 on
    // row 1 starts at byte (113 + 2) * 4 = 460.
    const std::size_t at = (std::size_t(y) * canvas.width + std::size_t(x)) * 4;
    canvas.pixels[at] = std::uint8_t(word);
    canvas.pixels[at + 1] = std::uint8_t(word >> 8);
    canvas.pixels[at + 2] = std::uint8_t(word >> 16);
    canvas.pixels[at + 3] = std::uint8_t(word >> 24);
}

}  // namespace

int eq_graph_row(float value) {
    const float row = std::round(value / -12.0f * 9.0f + 9.0f);
    // Tested before the conversion, because turning NaN into an int is undefined. For ordinary
    // values, -6 gives 4.5 + 9 = 13.5 and lands on row 14.
    if (std::isnan(row))
        return 0;
    return int(std::clamp(row, 0.0f, float(GRAPH_ROWS - 1)));
}

std::optional<skins::SkinBitmap> eq_graph_canvas(const skins::ClassicSkin& skin, const settings::Eq& eq) {
    // The buffer length must match the dimensions, since put_pixel checks coordinates against
    // width and height alone.
    if (!skin.eq_graph || skin.eq_graph->width == 0 || skin.eq_graph->height == 0 ||
        skin.eq_graph->pixels.size() != std::size_t(skin.eq_graph->width) * skin.eq_graph->height * 4)
        return std::nullopt;
    skins::SkinBitmap canvas = *skin.eq_graph;
    // Only the first row of the line's picture is used; a missing or malformed one leaves the
    // curve without a preamp line.
    if (const auto& line = skin.preamp_line;
        line && line->height > 0 && line->pixels.size() == std::size_t(line->width) * line->height * 4) {
        const int row = eq_graph_row(eq.preamp);
        for (std::uint32_t x = 0; x < line->width; ++x) {
            const std::size_t at = std::size_t(x) * 4;
            put_pixel(canvas, int(x), row,
                      std::uint32_t(line->pixels[at]) | std::uint32_t(line->pixels[at + 1]) << 8 |
                          std::uint32_t(line->pixels[at + 2]) << 16 | std::uint32_t(line->pixels[at + 3]) << 24);
        }
    }
    const auto& b = eq.bands;
    int previous = 0;
    for (int x = 0; x < GRAPH_COLUMNS; ++x) {
        const float pos = float(x) / 112.0f * 9.0f;
        // Capped at 8 so that k + 1 stays a valid band. The last column, x = 112, has pos 9, hence
        // k = 8 and t = 1, where the formula comes to 2 * p2 and the curve ends exactly on the
        // tenth band.
        const int k = std::min(int(std::floor(pos)), 8);
        const float t = pos - float(k);
        // The outer neighbours are repeated at both ends, so the first and last segments need no
        // values beyond the ten bands.
        const float p0 = b[std::size_t(k == 0 ? 0 : k - 1)];
        const float p1 = b[std::size_t(k)];
        const float p2 = b[std::size_t(k + 1)];
        const float p3 = b[std::size_t(std::min(k + 2, 9))];
        const float s =
            2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t + (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t;
        // Halving undoes the doubled polynomial above. The curve can overshoot the gains between
        // bands; the clamp in eq_graph_row keeps it on the graph.
        const int row = eq_graph_row(0.5f * s);
        // If the last column was on row 4 and this one is on row 9, rows 4 to 9 are painted here.
        // The first column has no predecessor and paints one pixel.
        const int from = x == 0 ? row : std::min(row, previous);
        const int to = x == 0 ? row : std::max(row, previous);
        for (int y = from; y <= to; ++y) {
            const std::uint32_t colour =
                std::size_t(y) < skin.eq_line_colors.size() ? skin.eq_line_colors[std::size_t(y)] : OPAQUE_GREEN;
            put_pixel(canvas, x, y, colour);
        }
        previous = row;
    }
    return canvas;
}

std::optional<framework::ui::Image> eq_graph_image(const skins::ClassicSkin& skin) {
    auto canvas = eq_graph_canvas(skin, settings::read_eq_setting());
    if (!canvas)
        return std::nullopt;
    // The dimensions are read before the pixels are moved out; the canvas is not used afterwards.
    skins::SpriteImage sprite{canvas->width, canvas->height,
                              std::make_shared<const std::vector<std::uint8_t>>(std::move(canvas->pixels))};
    return skins::classic_rgba_to_image(sprite);
}

}  // namespace tolvex::pages::classic
