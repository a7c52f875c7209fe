/*
 * Paints small RGBA pictures in code from a fixed table that pairs a name and a size with a
 * painter. A painter is a function from column and row to one pixel, made by a factory that
 * captures its colours. A lookup finds the recipe by name, and draw then calls its painter once
 * per pixel, from the top row down. Painters don't learn the picture's size, so the geometry
 * written into them has to agree with the table.
 */
#include "wal/archive/base_definitions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace tolvex::wal::archive {

namespace {

using Rgb = std::array<float, 3>;
using Pixel = std::array<std::uint8_t, 4>;
using Painter = std::function<Pixel(int column, int row)>;

// Clamped first, since converting an out-of-range float to an integer is undefined; the fraction
// is cut off, not rounded.
std::uint8_t channel(float value) {
    return std::uint8_t(std::clamp(value, 0.0f, 255.0f));
}

std::uint8_t rounded(float value) {
    return channel(std::round(value));
}

model::SkinImageRef draw(std::uint32_t width, std::uint32_t height, const Painter& paint) {
    auto image = std::make_shared<model::SkinImage>();
    image->width = width;
    image->height = height;
    image->pixels.resize(std::size_t(width) * height * 4);
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t column = 0; column < width; ++column) {
            const Pixel pixel = paint(int(column), int(row));
            std::copy(pixel.begin(), pixel.end(), image->pixels.begin() + (std::size_t(row) * width + column) * 4);
        }
    }
    return image;
}

// A vertical gradient: channel = round(start - drop × t), t = row / (height - 1).
Painter gradient(Rgb start, Rgb drop, int last_row) {
    // last_row must be the height less one and not zero, as it divides. For "sys:base" the red
    // channel runs from 44 at row 0 to 44 - 16 = 28 at row 31.
    return [=](int, int row) {
        const float t = float(row) / float(last_row);
        return Pixel{rounded(start[0] - drop[0] * t), rounded(start[1] - drop[1] * t), rounded(start[2] - drop[2] * t),
                     255};
    };
}

Painter solid(Pixel pixel) {
    return [=](int, int) { return pixel; };
}

Painter button_face(Rgb top, Rgb bottom) {
    return [=](int column, int row) {
        // The one-pixel border is fixed for a 24 by 21 picture; another size in the table would
        // misplace its right and bottom edges.
        if (row == 0 || row == 20 || column == 0 || column == 23)
            return Pixel{24, 26, 32, 255};
        // Rows 0 and 20 are border, so the pure end colours are never seen. At row 10 of
        // "sys:button" t is 0.5, giving 62, 67 and 81.
        const float t = float(row) / 20.0f;
        return Pixel{rounded(top[0] + (bottom[0] - top[0]) * t), rounded(top[1] + (bottom[1] - top[1]) * t),
                     rounded(top[2] + (bottom[2] - top[2]) * t), 255};
    };
}

enum class Glyph : std::uint8_t { Cross, Bar, TwoBars };

// Centred on pixel (6, 6), the middle of a 13 by 13 picture.
Painter round_button(Rgb disc, Glyph glyph) {
    return [=](int column, int row) {
        const float dx = float(column - 6);
        const float dy = float(row - 6);
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 6.5f)
            return Pixel{0, 0, 0, 0};
        // Softens the rim over one pixel: opaque up to 5.5 from the centre, and at distance 6 half
        // covered, which is cut to 127.
        const auto alpha = std::uint8_t(255.0f * std::min(1.0f, std::max(0.0f, 6.5f - d)));
        bool covered = false;
        // Offsets are whole numbers, so this keeps columns 3 to 9. The cross then takes the pixels
        // exactly on the two diagonals, the bar row 6, and the two bars rows 4 and 7. All lie
        // inside the opaque part of the disc.
        if (std::fabs(dx) < 3.2f) {
            switch (glyph) {
                case Glyph::Cross:
                    covered = std::fabs(dx - dy) < 0.9f || std::fabs(dx + dy) < 0.9f;
                    break;
                case Glyph::Bar:
                    covered = dy == 0.0f;
                    break;
                case Glyph::TwoBars:
                    covered = dy == -2.0f || dy == 1.0f;
                    break;
            }
        }
        const Rgb colour = covered ? Rgb{230, 232, 240} : disc;
        return Pixel{channel(colour[0]), channel(colour[1]), channel(colour[2]), alpha};
    };
}

// A disc centred on pixel (5, 5) of an 11 by 11 picture, opaque up to 4.6 and gone at 5.6. Pixels
// outside keep the disc's colour with zero alpha.
Painter thumb(Rgb colour) {
    return [=](int column, int row) {
        const float dx = float(column - 5);
        const float dy = float(row - 5);
        const float d = std::sqrt(dx * dx + dy * dy);
        return Pixel{channel(colour[0]), channel(colour[1]), channel(colour[2]),
                     std::uint8_t(255.0f * std::min(1.0f, std::max(0.0f, 5.6f - d)))};
    };
}

Painter check(bool on) {
    return [=](int column, int row) {
        if (row == 0 || row == 11 || column == 0 || column == 11)
            return Pixel{110, 116, 134, 255};
        // A 6 by 6 mark, leaving two pixels of the dark field between it and the border on each
        // side.
        if (on && row >= 3 && row <= 8 && column >= 3 && column <= 8)
            return Pixel{120, 200, 255, 255};
        return Pixel{26, 28, 34, 255};
    };
}

constexpr Pixel TRACK{18, 19, 24, 255};

// Three rows in the middle of 15, with six clear rows above and below. The column is ignored, so
// one painter serves both the track and its narrower cap.
Painter track_rows() {
    return [](int, int row) { return row >= 6 && row <= 8 ? TRACK : Pixel{0, 0, 0, 0}; };
}

Painter track_columns() {
    return [](int column, int) { return column >= 6 && column <= 9 ? TRACK : Pixel{0, 0, 0, 0}; };
}

// Three diagonal strokes of 11, 7 and 3 pixels in a 12 by 12 picture, shortening towards the lower
// right corner.
Painter resizer() {
    return [](int column, int row) {
        const int sum = row + column;
        return sum == 12 || sum == 16 || sum == 20 ? Pixel{120, 126, 144, 255} : Pixel{0, 0, 0, 0};
    };
}

struct SysRecipe {
    std::string_view name;
    std::uint32_t width;
    std::uint32_t height;
    Painter paint;
};

// Built on the first call and constant afterwards; the language makes that first initialisation
// safe when threads arrive together.
const std::vector<SysRecipe>& recipes() {
    static const std::vector<SysRecipe> table{
        {"sys:base", 32, 32, gradient({44, 47, 58}, {16, 17, 20}, 31)},
        {"sys:title", 8, 18, gradient({62, 66, 80}, {22, 23, 26}, 17)},
        {"sys:title.inactive", 8, 18, gradient({48, 50, 58}, {12, 12, 12}, 17)},
        {"sys:status", 8, 14, solid({20, 22, 28, 255})},
        {"sys:clear", 1, 1, solid({0, 0, 0, 0})},
        {"sys:button", 24, 21, button_face({72, 77, 94}, {52, 56, 68})},
        {"sys:button.hover", 24, 21, button_face({86, 92, 110}, {62, 66, 80})},
        {"sys:button.down", 24, 21, button_face({44, 47, 58}, {60, 64, 78})},
        {"sys:close", 13, 13, round_button({52, 56, 68}, Glyph::Cross)},
        {"sys:close.down", 13, 13, round_button({70, 76, 92}, Glyph::Cross)},
        {"sys:minimize", 13, 13, round_button({52, 56, 68}, Glyph::Bar)},
        {"sys:minimize.down", 13, 13, round_button({70, 76, 92}, Glyph::Bar)},
        {"sys:shade", 13, 13, round_button({52, 56, 68}, Glyph::TwoBars)},
        {"sys:shade.down", 13, 13, round_button({70, 76, 92}, Glyph::TwoBars)},
        {"sys:thumb", 11, 11, thumb({200, 206, 220})},
        {"sys:thumb.down", 11, 11, thumb({140, 200, 255})},
        {"sys:check", 12, 12, check(false)},
        {"sys:check.on", 12, 12, check(true)},
        {"sys:track.h", 4, 15, track_rows()},
        {"sys:track.h.cap", 2, 15, track_rows()},
        {"sys:track.v", 16, 4, track_columns()},
        {"sys:track.v.cap", 16, 2, track_columns()},
        {"sys:resizer", 12, 12, resizer()},
    };
    return table;
}

}  // namespace

// Draws a new image on every call, so a caller that needs it again should keep it.
model::SkinImageRef draw_sys_image(std::string_view name) {
    for (const SysRecipe& recipe : recipes()) {
        if (recipe.name == name)
            return draw(recipe.width, recipe.height, recipe.paint);
    }
    return nullptr;
}

}  // namespace tolvex::wal::archive
