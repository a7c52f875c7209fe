/*
 * Builds pictures out of skin bitmaps or plain colours: bars with fixed ends, frames with fixed
 * corners, rectangles, gradients and lines of bitmap-font text. Each painter makes a transparent
 * canvas, gives none if that fails, and then fills it. For bars and frames the outer parts fix the
 * borders and the middle parts are repeated in the space left over. A skin image that cannot be
 * loaded counts as size 0 and leaves its place transparent instead of failing the picture. Text is
 * laid out with one fixed step per character, used both for the canvas width and for placing
 * glyphs.
 */
#include "wal/raster/composites.h"

#include "wal/maki/value/unicode_text.h"
#include "wal/raster/raster.h"

#include <algorithm>
#include <cmath>

namespace tolvex::wal::raster {

namespace {

// Widened to a signed 64-bit value so that callers can subtract sizes from the target and get a
// negative number instead of a wrapped one.
std::int64_t width_of(const model::SkinImageRef& image) {
    return image ? std::int64_t(image->width) : 0;
}

std::int64_t height_of(const model::SkinImageRef& image) {
    return image ? std::int64_t(image->height) : 0;
}

// A missing part or an area without extent is skipped, so callers can pass leftover sizes of 0
// unchecked.
void blit_tiled(RgbaImage& canvas, const model::SkinImageRef& part, std::int64_t w, std::int64_t h, std::int64_t x,
                std::int64_t y) {
    if (!part || w <= 0 || h <= 0)
        return;
    if (const auto tiled = tile_image(*part, w, h))
        blit_image(canvas, *tiled, x, y);
}

// Rounds to nearest instead of truncating: from 10 to 20 at f = 0.25 is 12.5, which gives 13.
std::uint8_t channel(double from, double to, double f) {
    return std::uint8_t(std::clamp(std::round(from + (to - from) * f), 0.0, 255.0));
}

}  // namespace

// The names are in the order first, middle, last: left to right, or top to bottom for a vertical
// bar. The canvas is at least 1 × 1 even when w or h is 0 or negative.
std::optional<RgbaImage> paint_three_part_bar(const model::SkinModel& skin, const std::array<std::string, 3>& names,
                                              std::int32_t w, std::int32_t h, BarDirection direction) {
    auto canvas = new_canvas(std::max(w, 1), std::max(h, 1));
    if (!canvas)
        return std::nullopt;
    const model::SkinImageRef first = load_skin_image(skin, names[0]);
    const model::SkinImageRef middle = load_skin_image(skin, names[1]);
    const model::SkinImageRef last = load_skin_image(skin, names[2]);
    const std::int64_t W = w;
    const std::int64_t H = h;
    if (direction == BarDirection::Horizontal) {
        const std::int64_t start = width_of(first);
        // The ends keep their size and the middle gets the rest, never below 0. With W = 100, a
        // first part of 10 and a last of 15, the middle runs from 10 to 85.
        const std::int64_t end = start + std::max<std::int64_t>(W - width_of(first) - width_of(last), 0);
        // A middle part of width 0 would never advance x and the loop would not end.
        if (middle && middle->width != 0) {
            // The last copy is cropped to the space left: a middle 30 wide between 10 and 85 is
            // placed at 10, 40 and 70, the last one 15 wide. Each copy is centred across the bar;
            // one taller than the bar gets a negative y.
            for (std::int64_t x = start; x < end; x += middle->width)
                blit_image(*canvas, crop_image(*middle, 0, 0, std::min<std::int64_t>(middle->width, end - x), -1), x,
                           (H - middle->height) / 2);
        }
        // The ends go on after the middle. If the bar is shorter than both together, the last part
        // lies over the first.
        if (first)
            blit_image(*canvas, *first, 0, (H - first->height) / 2);
        if (last)
            blit_image(*canvas, *last, W - last->width, (H - last->height) / 2);
    } else {
        // The same steps as for the horizontal bar, with width and height exchanged.
        const std::int64_t start = height_of(first);
        const std::int64_t end = start + std::max<std::int64_t>(H - height_of(first) - height_of(last), 0);
        if (middle && middle->height != 0) {
            for (std::int64_t y = start; y < end; y += middle->height)
                blit_image(*canvas, crop_image(*middle, 0, 0, -1, std::min<std::int64_t>(middle->height, end - y)),
                           (W - middle->width) / 2, y);
        }
        if (first)
            blit_image(*canvas, *first, (W - first->width) / 2, 0);
        if (last)
            blit_image(*canvas, *last, (W - last->width) / 2, H - last->height);
    }
    return canvas;
}

// The nine names run row by row from the top left to the bottom right; the binding below relies on
// that order.
std::optional<RgbaImage> paint_nine_slice(const model::SkinModel& skin, const std::array<std::string, 9>& names,
                                          std::int32_t w, std::int32_t h) {
    auto canvas = new_canvas(std::max(w, 1), std::max(h, 1));
    if (!canvas)
        return std::nullopt;
    std::array<model::SkinImageRef, 9> parts;
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i] = load_skin_image(skin, names[i]);
    const auto& [top_left, top, top_right, left_part, middle, right_part, bottom_left, bottom, bottom_right] = parts;
    // Each border is as thick as the largest of its three parts, so left widths of 8, 6 and 8 give
    // 8. The narrower edge is then tiled to fill that thickness.
    const std::int64_t left = std::max({width_of(top_left), width_of(left_part), width_of(bottom_left)});
    const std::int64_t right = std::max({width_of(top_right), width_of(right_part), width_of(bottom_right)});
    const std::int64_t upper = std::max({height_of(top_left), height_of(top), height_of(top_right)});
    const std::int64_t lower = std::max({height_of(bottom_left), height_of(bottom), height_of(bottom_right)});
    const std::int64_t W = w;
    const std::int64_t H = h;
    // What the borders leave for the centre: W = 100 with borders of 8 and 12 gives 80. When the
    // borders need more than the whole size this is 0, and the centre and the edges along that
    // axis are skipped.
    const std::int64_t cw = std::max<std::int64_t>(W - left - right, 0);
    const std::int64_t ch = std::max<std::int64_t>(H - upper - lower, 0);
    blit_tiled(*canvas, middle, cw, ch, left, upper);
    blit_tiled(*canvas, top, cw, upper, left, 0);
    blit_tiled(*canvas, bottom, cw, lower, left, H - lower);
    blit_tiled(*canvas, left_part, left, ch, 0, upper);
    blit_tiled(*canvas, right_part, right, ch, W - right, upper);
    // Corners are drawn last, at their own size and flush with the outer corners, so they cover
    // the edges where a small target makes them overlap.
    if (top_left)
        blit_image(*canvas, *top_left, 0, 0);
    if (top_right)
        blit_image(*canvas, *top_right, W - top_right->width, 0);
    if (bottom_left)
        blit_image(*canvas, *bottom_left, 0, H - bottom_left->height);
    if (bottom_right)
        blit_image(*canvas, *bottom_right, W - bottom_right->width, H - bottom_right->height);
    return canvas;
}

std::optional<RgbaImage> paint_rectangle(std::int64_t w, std::int64_t h, SkinColor color, bool filled) {
    auto canvas = new_canvas(w, h);
    if (!canvas)
        return std::nullopt;
    // Overwrites the pixel, alpha included, without blending. There is no bounds check, so x and y
    // must lie inside the canvas.
    const auto paint = [&](std::int64_t x, std::int64_t y) {
        std::uint8_t* pixel = &canvas->pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
        pixel[0] = color.r;
        pixel[1] = color.g;
        pixel[2] = color.b;
        pixel[3] = color.a;
    };
    for (std::int64_t y = 0; y < h; ++y) {
        // Unfilled means a frame one pixel thick: the first and last rows in full, and just the
        // two end pixels of the rows between. At width 1 both ends are the same pixel.
        if (filled || y == 0 || y == h - 1) {
            for (std::int64_t x = 0; x < w; ++x)
                paint(x, y);
        } else {
            paint(0, y);
            paint(w - 1, y);
        }
    }
    return canvas;
}

// The vector is in fractions of the picture, with (0, 0) at the top left and (1, 1) at the bottom
// right. Stops are expected in rising position, since the search takes the first one at or past t.
// Without stops the canvas stays transparent.
std::optional<RgbaImage> paint_gradient(std::int32_t w, std::int32_t h, GradientVector vector,
                                        std::span<const GradientStop> stops) {
    const std::int64_t W = std::max(w, 1);
    const std::int64_t H = std::max(h, 1);
    auto canvas = new_canvas(W, H);
    if (!canvas || stops.empty())
        return canvas;
    const double dx = vector.x2 - vector.x1;
    const double dy = vector.y2 - vector.y1;
    // A vector without length would divide by zero; with this floor t is 0 for every pixel and the
    // picture gets a single colour.
    const double len2 = std::max(dx * dx + dy * dy, 1e-9);
    for (std::int64_t py = 0; py < H; ++py) {
        // Sampled at pixel centres: a height of 4 gives 0.125, 0.375, 0.625 and 0.875.
        const double v = (double(py) + 0.5) / double(H);
        for (std::int64_t px = 0; px < W; ++px) {
            const double u = (double(px) + 0.5) / double(W);
            // Projects the pixel onto the vector: 0 at its start, 1 at its end, and below 0 or
            // above 1 outside it. Pixels on a line at right angles to the vector share a colour.
            const double t = ((u - vector.x1) * dx + (v - vector.y1) * dy) / len2;
            const auto at = std::ranges::find_if(stops, [&](const GradientStop& stop) { return stop.position >= t; });
            SkinColor color;
            // Before the first stop its colour is held, and past the last stop the last colour.
            // This also guarantees a stop before `at` in the final branch.
            if (at == stops.begin()) {
                color = at->color;
            } else if (at == stops.end()) {
                color = stops.back().color;
            } else {
                const GradientStop& from = *(at - 1);
                const GradientStop& to = *at;
                // With stops at 0.2 and 0.6, t = 0.3 gives f = 0.25. Two stops at the same
                // position make a hard edge: t at that position still blends towards the first of
                // them, anything above starts from the second.
                double f = (t - from.position) / std::max(to.position - from.position, 1e-9);
                // A NaN or infinite stop position can make f NaN, which clamp would pass on to the
                // byte conversion; the earlier stop's colour is used instead.
                f = std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
                color = SkinColor{channel(from.color.r, to.color.r, f), channel(from.color.g, to.color.g, f),
                                  channel(from.color.b, to.color.b, f), channel(from.color.a, to.color.a, f)};
            }
            std::uint8_t* pixel = &canvas->pixels[(std::size_t(py) * std::size_t(W) + std::size_t(px)) * 4];
            pixel[0] = color.r;
            pixel[1] = color.g;
            pixel[2] = color.b;
            pixel[3] = color.a;
        }
    }
    return canvas;
}

// Gives the column and row of a character's cell in the font bitmap, counted in cells, not pixels.
// Both letter cases share row 0, so 'b' and 'B' are {1, 0}, while '7' is {7, 1}.
std::pair<std::int32_t, std::int32_t> bitmap_font_cell(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return {std::int32_t(c - U'A'), 0};
    if (c >= U'a' && c <= U'z')
        return {std::int32_t(c - U'a'), 0};
    if (c >= U'0' && c <= U'9')
        return {std::int32_t(c - U'0'), 1};
    switch (c) {
        case U'"':
            return {26, 0};
        case U'@':
            return {27, 0};
        case U'\u00B0':
            return {0, 1};
        case U'\u2026':
            return {10, 1};
        case U'.':
            return {11, 1};
        case U':':
            return {12, 1};
        case U'(':
            return {13, 1};
        case U')':
            return {14, 1};
        case U'-':
            return {15, 1};
        case U'\'':
        case U'`':
            return {16, 1};
        case U'!':
            return {17, 1};
        case U'_':
            return {18, 1};
        case U'+':
            return {19, 1};
        case U'\\':
            return {20, 1};
        case U'/':
            return {21, 1};
        case U'<':
        case U'[':
        case U'{':
            return {22, 1};
        case U'>':
        case U']':
        case U'}':
            return {23, 1};
        case U'^':
        case U'~':
            return {24, 1};
        case U'&':
            return {25, 1};
        case U'%':
            return {26, 1};
        case U',':
            return {27, 1};
        case U'=':
            return {28, 1};
        case U'$':
            return {29, 1};
        case U'#':
            return {30, 1};
        // These three letters have cells of their own in either case; other accented letters
        // listed below fall back to the plain letter's cell.
        case U'\u00C5':
        case U'\u00E5':
            return {0, 2};
        case U'\u00D6':
        case U'\u00F6':
            return {1, 2};
        case U'\u00C4':
        case U'\u00E4':
            return {2, 2};
        case U'?':
            return {3, 2};
        case U'*':
            return {4, 2};
        case U'\u00C0':
        case U'\u00C1':
        case U'\u00C2':
        case U'\u00C3':
        case U'\u00E0':
        case U'\u00E1':
        case U'\u00E2':
        case U'\u00E3':
            return {0, 0};
        case U'\u00C7':
        case U'\u00E7':
            return {2, 0};
        case U'\u00C8':
        case U'\u00C9':
        case U'\u00CA':
        case U'\u00E8':
        case U'\u00E9':
        case U'\u00EA':
            return {4, 0};
        case U'\u00CC':
        case U'\u00CD':
        case U'\u00CE':
        case U'\u00EC':
        case U'\u00ED':
        case U'\u00EE':
            return {8, 0};
        case U'\u00D1':
        case U'\u00F1':
            return {13, 0};
        case U'\u00D2':
        case U'\u00D3':
        case U'\u00D4':
        case U'\u00D5':
        case U'\u00F2':
        case U'\u00F3':
        case U'\u00F4':
        case U'\u00F5':
            return {14, 0};
        case U'\u00D9':
        case U'\u00DA':
        case U'\u00DB':
        case U'\u00DC':
        case U'\u00F9':
        case U'\u00FA':
        case U'\u00FB':
        case U'\u00FC':
            return {20, 0};
        // Characters without a cell, the space among them, share this one, so every character
        // still takes up one step.
        default:
            return {30, 0};
    }
}

// The step is at least 1, so negative spacing cannot make the width shrink or turn negative. Ten
// characters 5 wide with a spacing of 1 take 60; empty text still gives 1, a valid canvas side.
std::int64_t bitmap_text_width(BitmapFontMetrics metrics, std::size_t characters) {
    const std::int64_t advance = std::max<std::int64_t>(std::int64_t(metrics.char_width) + metrics.h_spacing, 1);
    // Both factors fit in 2^31 (the text is capped far below), so the product fits in 64 bits.
    return std::max<std::int64_t>(std::int64_t(std::min<std::size_t>(characters, 1u << 30)) * advance, 1);
}

std::optional<RgbaImage> render_bitmap_font_text(const model::SkinModel& skin, std::string_view font_bitmap,
                                                 BitmapFontMetrics metrics, std::string_view text) {
    const std::size_t characters = maki::code_point_count(text);
    // Must stay the same formula as in bitmap_text_width, or the glyphs no longer match the
    // canvas.
    const std::int64_t advance = std::max<std::int64_t>(std::int64_t(metrics.char_width) + metrics.h_spacing, 1);
    auto canvas = new_canvas(bitmap_text_width(metrics, characters), std::max(metrics.char_height, 1));
    if (!canvas)
        return std::nullopt;
    model::SkinImageRef font;
    // With the prefix the rest is resolved as a bitmap id; without it the whole string is looked
    // up as a key of the skin's images.
    if (font_bitmap.starts_with("id:")) {
        font = load_skin_image(skin, font_bitmap.substr(3));
    } else if (const auto image = skin.images.find(font_bitmap); image != skin.images.end()) {
        font = image->second;
    }
    // An unknown font gives a transparent picture of the text's size, not none.
    if (!font)
        return canvas;
    std::int64_t index = 0;
    // `at` counts bytes and `index` characters: a two-byte letter moves `at` by 2 but the drawing
    // position by one step.
    for (std::size_t at = 0; at < text.size(); ++index) {
        const auto point = maki::decode_utf8_code_point(text, at);
        at += point.length;
        const auto [column, row] = bitmap_font_cell(point.value);
        const RgbaImage glyph =
            crop_image(*font, std::int64_t(column) * metrics.char_width, std::int64_t(row) * metrics.char_height,
                       metrics.char_width, metrics.char_height);
        blit_image(*canvas, glyph, index * advance, 0);
    }
    return canvas;
}

}  // namespace tolvex::wal::raster
