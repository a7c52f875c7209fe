// The raster toolkit: finding bitmaps, cutting, scaling, tiling, blending with an opacity, and the
// composite painters (three-part bars, nine-part frames, gradients, bitmap-font texts); hostile sizes give
// no image and ask for no memory.

#include "wal/raster/raster.h"

#include "support/wal/pixel_fixture.h"
#include "wal/pixel_colours.h"
#include "wal/raster/composites.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvex::wal::raster {
namespace {

using testing::BLUE;
using testing::CLEAR;
using testing::coordinate_image;
using testing::drawn_image;
using testing::GREEN;
using testing::Pixel;
using testing::pixel_at;
using testing::RED;
using testing::solid_image;

// Checks pixel results of the raster functions from the bottom up: blending and copying on small
// canvases, finding bitmaps in a skin model, then the composite painters that take their pieces
// from such a model. Sources are either plain colours or pictures that store their own
// coordinates, so an expected pixel can be worked out by hand. Functions that may refuse a size
// return an optional, and the last test expects it to be empty for oversized requests.
TEST(Raster, BlendingFollowsTheIntegerSourceOverRule) {
    struct Case {
        Pixel destination;
        float opacity;
        Pixel expected;
    };
    // Over opaque black, 255 × 128 / 255 gives exactly 128, so any deviation comes from the
    // opacity.
    const Pixel half_white{255, 255, 255, 128};
    // An opacity of 0.9995 has to count as full: 128 × 0.9995 truncated would give 127, not 128.
    // Values above 1 are limited to 1, while negative ones and NaN draw nothing.
    const Case cases[] = {
        {{0, 0, 0, 255}, 1.0f, {128, 128, 128, 255}},
        {CLEAR, 1.0f, {128, 128, 128, 128}},  // the clear destination's colour is blended in
        {{0, 0, 0, 255}, 0.9995f, {128, 128, 128, 255}},
        {{0, 0, 0, 255}, 1.5f, {128, 128, 128, 255}},
        {{0, 0, 0, 255}, -1.0f, {0, 0, 0, 255}},
        {{0, 0, 0, 255}, std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 255}},
        {CLEAR, 0.5f, {64, 64, 64, 64}},  // alpha 128 × 0.5 = 64
    };
    for (const Case& c : cases) {
        RgbaImage destination = solid_image(1, 1, c.destination);
        blit_image_alpha(destination, solid_image(1, 1, half_white), 0, 0, c.opacity);
        EXPECT_EQ(pixel_at(destination, 0, 0), c.expected) << c.opacity;
    }
    RgbaImage opaque = solid_image(1, 1, RED);
    blit_image_alpha(opaque, solid_image(1, 1, {255, 255, 255, 255}), 0, 0, 0.5f);
    // Green and blue are (255 × 127 + 0 × 128) / 255 = 127, while the opaque destination keeps its
    // alpha of 255.
    EXPECT_EQ(pixel_at(opaque, 0, 0), (Pixel{255, 127, 127, 255}));  // 255 × 0.5 truncates to 127

    RgbaImage canvas = solid_image(3, 3, CLEAR);
    // The 2 × 2 source covers x 2 to 3 and y -1 to 0, so (2, 0) is the one pixel that falls on the
    // canvas.
    blit_image(canvas, solid_image(2, 2, BLUE), 2, -1);
    blit_image(canvas, solid_image(2, 2, BLUE), std::numeric_limits<std::int64_t>::max() / 2, 0);
    EXPECT_EQ(pixel_at(canvas, 2, 0), BLUE);
    EXPECT_EQ(pixel_at(canvas, 1, 0), CLEAR);
    EXPECT_EQ(pixel_at(canvas, 2, 1), CLEAR);
}

TEST(Raster, CropScaleAndTileReadTheRightSourcePixels) {
    const RgbaImage source = coordinate_image(2, 1);
    // Source column is x × 2 / 3 rounded down: 0, 0, 1.
    const auto wide = scale_image(source, 3, 1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(pixel_at(*wide, 0, 0)[0], 0);
    EXPECT_EQ(pixel_at(*wide, 1, 0)[0], 0);
    EXPECT_EQ(pixel_at(*wide, 2, 0)[0], 1);
    EXPECT_EQ(pixel_at(*scale_image(source, 1, 1), 0, 0)[0], 0);
    // Scaling to the same size must return the pixels unchanged. A copy is passed in so that
    // source stays intact for the comparison.
    EXPECT_EQ(scale_image(RgbaImage(source), 2, 1)->pixels, source.pixels);

    const RgbaImage grid = coordinate_image(10, 6);
    // A start to the right of the bitmap gives an empty picture, not an error.
    EXPECT_EQ(crop_image(grid, 12, 0, 3, 3).width, 0u);
    // A width of -1 means up to the right edge, here 10 - 4 = 6 columns.
    const RgbaImage rest = crop_image(grid, 4, 2, -1, 2);
    EXPECT_EQ(std::pair(rest.width, rest.height), std::pair(6u, 2u));
    EXPECT_EQ(pixel_at(rest, 0, 0), (Pixel{4, 2, 0, 255}));

    // With a 3 × 2 tile, pixel (6, 4) wraps to (0, 0) and pixel (5, 3) to (2, 1).
    const auto tiled = tile_image(coordinate_image(3, 2), 7, 5);
    ASSERT_TRUE(tiled);
    EXPECT_EQ(pixel_at(*tiled, 6, 4), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixel_at(*tiled, 5, 3), (Pixel{2, 1, 0, 255}));
}

TEST(Raster, BitmapsAreFoundByIdAliasAndFileName) {
    model::SkinModel skin;
    testing::add_bitmap(skin, "whole", coordinate_image(20, 10));
    // An offset of -1 counts as not given, so the cut starts at (0, 0) and just the size 5 × 4
    // applies.
    testing::add_bitmap(skin, "corner", coordinate_image(20, 10), -1, -1, 5, 4);
    testing::add_bitmap(skin, "cut", coordinate_image(20, 10), 3, 2, 4, 4);
    testing::add_bitmap(skin, "lost", coordinate_image(1, 1));
    // The definition stays but its file now names a picture the skin does not hold, a different
    // failure from an id that was never defined.
    skin.bitmaps["lost"].file = "img/nowhere.png";
    skin.aliases["other"] = "cut";

    struct Case {
        std::string name;
        std::uint32_t width;
        std::uint32_t height;
        Pixel first;
    };
    // Ids, aliases and file names are matched without regard to case, and a backslash in a path
    // equals a slash. The first pixel holds source coordinates: (3, 2) proves that the cut's
    // offset was applied, also through the alias.
    const Case cases[] = {
        {"whole", 20, 10, {0, 0, 0, 255}}, {"WHOLE", 20, 10, {0, 0, 0, 255}},
        {"corner", 5, 4, {0, 0, 0, 255}},  {"cut", 4, 4, {3, 2, 0, 255}},
        {"Other", 4, 4, {3, 2, 0, 255}},   {"IMG\\Whole.PNG", 20, 10, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const auto image = load_skin_image(skin, c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(std::pair(image->width, image->height), std::pair(c.width, c.height)) << c.name;
        EXPECT_EQ(pixel_at(*image, 0, 0), c.first) << c.name;
    }
    EXPECT_FALSE(load_skin_image(skin, ""));
    EXPECT_FALSE(load_skin_image(skin, "lost"));
    EXPECT_FALSE(load_skin_image(skin, "missing"));
}

TEST(Composites, ThreePartBarsAndNinePartFrames) {
    model::SkinModel skin;
    testing::add_bitmap(skin, "l", solid_image(4, 2, RED));
    testing::add_bitmap(skin, "m", solid_image(3, 2, GREEN));
    testing::add_bitmap(skin, "r", solid_image(4, 2, BLUE));

    // The ends take 4 pixels each, so the middle band runs from x = 4 to 15. The pieces are 2 high
    // in a bar of 6 and start at y = (6 - 2) / 2 = 2.
    const auto bar = paint_three_part_bar(skin, {"l", "m", "r"}, 20, 6, BarDirection::Horizontal);
    ASSERT_TRUE(bar);
    EXPECT_EQ(pixel_at(*bar, 0, 2), RED);
    EXPECT_EQ(pixel_at(*bar, 0, 1), CLEAR);  // centred: rows 2 and 3
    EXPECT_EQ(pixel_at(*bar, 4, 2), GREEN);
    EXPECT_EQ(pixel_at(*bar, 15, 3), GREEN);  // the last copy is cut at the band's end
    EXPECT_EQ(pixel_at(*bar, 16, 2), BLUE);

    // Narrower than the two ends: no middle, the last piece drawn over the first.
    const auto narrow = paint_three_part_bar(skin, {"l", "m", "r"}, 6, 2, BarDirection::Horizontal);
    EXPECT_EQ(pixel_at(*narrow, 1, 0), RED);
    // The last piece starts at 6 - 4 = 2 and covers columns 2 and 3 of the first.
    EXPECT_EQ(pixel_at(*narrow, 2, 0), BLUE);

    // Along a vertical bar the piece heights count: red has rows 0 and 1, blue rows 8 and 9, and
    // green the rows between.
    const auto vertical = paint_three_part_bar(skin, {"l", "m", "r"}, 4, 10, BarDirection::Vertical);
    EXPECT_EQ(pixel_at(*vertical, 0, 0), RED);
    EXPECT_EQ(pixel_at(*vertical, 0, 9), BLUE);
    EXPECT_EQ(pixel_at(*vertical, 0, 4), GREEN);  // the middle, 3 wide, at x = (4 - 3) / 2 = 0
    EXPECT_EQ(pixel_at(*vertical, 3, 4), CLEAR);

    const auto middle_only = paint_nine_slice(skin, {"", "", "", "", "m", "", "", "", ""}, 7, 5);
    ASSERT_TRUE(middle_only);
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 7; ++x)
            EXPECT_EQ(pixel_at(*middle_only, x, y), GREEN);
    }
    testing::add_bitmap(skin, "c", solid_image(2, 2, RED));
    testing::add_bitmap(skin, "e", solid_image(1, 1, BLUE));
    // Names 0, 2, 6 and 8 are the corners and 4 is the centre. The 2 × 2 corners leave x 2 to 5
    // and y 2 to 3 for the centre, so (3, 3) is green.
    const auto frame = paint_nine_slice(skin, {"c", "e", "c", "e", "m", "e", "c", "e", "c"}, 8, 6);
    EXPECT_EQ(pixel_at(*frame, 0, 0), RED);
    EXPECT_EQ(pixel_at(*frame, 7, 5), RED);
    EXPECT_EQ(pixel_at(*frame, 3, 0), BLUE);  // the top edge tiled over its band, 2 high
    EXPECT_EQ(pixel_at(*frame, 3, 1), BLUE);
    EXPECT_EQ(pixel_at(*frame, 3, 3), GREEN);
    // A size of 0 × 0 still yields a picture with at least one pixel to read.
    EXPECT_EQ(pixel_at(*paint_nine_slice(skin, {}, 0, 0), 0, 0), CLEAR);
}

TEST(Composites, GradientsFollowTheirVectorAndStops) {
    const GradientStop stops[] = {{0.0, {255, 0, 0, 255}}, {1.0, {0, 0, 255, 255}}};
    // The vector is given in fractions of the picture, here from the top left to the bottom right
    // corner.
    const auto diagonal = paint_gradient(10, 10, {0, 0, 1, 1}, stops);
    ASSERT_TRUE(diagonal);
    // Sampled at its centre, the first pixel has t = 0.05 and red of about 242, so the bound is
    // below 255.
    EXPECT_GT(pixel_at(*diagonal, 0, 0)[0], 240);
    EXPECT_GT(pixel_at(*diagonal, 9, 9)[2], 240);
    // Both corners lie on one line perpendicular to the vector and so share the same t.
    EXPECT_EQ(pixel_at(*diagonal, 0, 9), pixel_at(*diagonal, 9, 0));

    // Start and end coincide, so there is no direction to measure along; the first stop's colour
    // is used everywhere.
    const auto point = paint_gradient(4, 4, {0.5, 0.5, 0.5, 0.5}, stops);
    EXPECT_EQ(pixel_at(*point, 3, 3), (Pixel{255, 0, 0, 255}));
    // One stop fills the picture whatever its offset, and its alpha of 4 is stored as it is.
    const GradientStop single[] = {{0.3, {1, 2, 3, 4}}};
    EXPECT_EQ(pixel_at(*paint_gradient(3, 2, {}, single), 2, 1), (Pixel{1, 2, 3, 4}));
    // Zero and negative sides are raised to 1, and without stops the result is clear.
    const auto none = paint_gradient(0, -3, {}, {});
    ASSERT_TRUE(none);
    EXPECT_EQ(std::pair(none->width, none->height), std::pair(1u, 1u));
    EXPECT_EQ(pixel_at(*none, 0, 0), CLEAR);
    // Horizontal from red to blue: the middle pixel of 3 is the even mix (t = 0.5, halves away from zero).
    const auto across = paint_gradient(3, 1, {0, 0, 1, 0}, stops);
    EXPECT_EQ(pixel_at(*across, 1, 0), (Pixel{128, 0, 128, 255}));
}

TEST(Composites, BitmapFontTextsPickTheirCells) {
    struct Case {
        char32_t character;
        std::int32_t column;
        std::int32_t row;
    };
    // Some accented letters have cells of their own in row 2, others share the cell of their base
    // letter, such as é with e in column 4. Characters without a cell use (30, 0), the same one as
    // the space.
    const Case cases[] = {
        {U'A', 0, 0},       {U'z', 25, 0},      {U'"', 26, 0},      {U'@', 27, 0},      {U' ', 30, 0},
        {U'7', 7, 1},       {U'\u00B0', 0, 1},  {U'\u2026', 10, 1}, {U':', 12, 1},      {U'`', 16, 1},
        {U'{', 22, 1},      {U'~', 24, 1},      {U'#', 30, 1},      {U'\u00E5', 0, 2},  {U'\u00D6', 1, 2},
        {U'?', 3, 2},       {U'*', 4, 2},       {U'\u00E9', 4, 0},  {U'\u00F1', 13, 0}, {U'\u00DC', 20, 0},
        {U'\u00CB', 30, 0}, {U'\u00C6', 30, 0}, {U';', 30, 0},      {U'|', 30, 0},
    };
    // The character is streamed as a number because C++20 deletes the stream operator for
    // char32_t.
    for (const Case& c : cases)
        EXPECT_EQ(bitmap_font_cell(c.character), std::pair(c.column, c.row)) << std::uint32_t(c.character);

    // A font whose cell (c, r) is coloured (c, r): each drawn character tells which cell it came from.
    model::SkinModel skin;
    testing::add_bitmap(skin, "font", drawn_image(31 * 2, 3 * 3, [](std::uint32_t x, std::uint32_t y) {
                            return Pixel{std::uint8_t(x / 2), std::uint8_t(y / 3), 0, 255};
                        }));
    // The escape takes exactly four hex digits, so the 9 after it is a character of its own. Three
    // characters, each advancing 2 + 1, give a width of 9: the spacing after the last one is
    // included.
    const auto text = render_bitmap_font_text(skin, "id:font", {2, 3, 1}, "a\u00C59");
    ASSERT_TRUE(text);
    EXPECT_EQ(std::pair(text->width, text->height), std::pair(9u, 3u));
    EXPECT_EQ(pixel_at(*text, 0, 0), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixel_at(*text, 2, 0), CLEAR);  // the spacing
    EXPECT_EQ(pixel_at(*text, 3, 0), (Pixel{0, 2, 0, 255}));
    EXPECT_EQ(pixel_at(*text, 6, 0), (Pixel{9, 1, 0, 255}));
    // A font can also be named by its bitmap's file path, without the "id:" prefix.
    const auto by_file = render_bitmap_font_text(skin, "img/font.png", {2, 3, 1}, "B");
    EXPECT_EQ(pixel_at(*by_file, 0, 0), (Pixel{1, 0, 0, 255}));

    const auto empty = render_bitmap_font_text(skin, "id:font", {2, 3, 1}, "");
    EXPECT_EQ(std::pair(empty->width, empty->height), std::pair(1u, 3u));
    // An unknown font still gives a clear picture of the text's size, 2 × 2 = 4 wide, so the
    // layout does not change.
    const auto fontless = render_bitmap_font_text(skin, "id:none", {2, 3, 0}, "ab");
    EXPECT_EQ(std::pair(fontless->width, fontless->height), std::pair(4u, 3u));
    EXPECT_EQ(pixel_at(*fontless, 0, 0), CLEAR);
}

TEST(HostileSizes, HugeLayersTilesBarsAndTextsGiveNoImage) {
    // The largest signed 32-bit value: adding to it or multiplying it in 32 bits overflows, so
    // sizes have to be checked in wider arithmetic.
    constexpr std::int32_t HUGE = std::numeric_limits<std::int32_t>::max();
    model::SkinModel skin;
    testing::add_bitmap(skin, "dot", solid_image(2, 2, RED));
    const RgbaImage dot = solid_image(2, 2, RED);
    EXPECT_FALSE(new_canvas(HUGE, 1));
    EXPECT_FALSE(new_canvas(8193, 1));
    EXPECT_FALSE(new_canvas(-1, 5));
    EXPECT_TRUE(new_canvas(8192, 1));
    EXPECT_FALSE(scale_image(dot, HUGE, HUGE));
    // Narrowed to 32 bits, 2 to the power of 40 would become 0, so the check must see the full
    // 64-bit value.
    EXPECT_FALSE(scale_image(dot, std::int64_t(1) << 40, 1));
    EXPECT_FALSE(tile_image(dot, HUGE - 1, 2));
    EXPECT_FALSE(paint_three_part_bar(skin, {"dot", "dot", "dot"}, HUGE, 10, BarDirection::Horizontal));
    EXPECT_FALSE(paint_nine_slice(skin, {"dot", "dot", "dot", "dot", "dot", "dot", "dot", "dot", "dot"}, 10, HUGE));
    EXPECT_FALSE(paint_gradient(HUGE, HUGE, {}, {}));
    // Cell width plus spacing already exceeds 32 bits before it is multiplied by the character
    // count.
    EXPECT_FALSE(render_bitmap_font_text(skin, "id:dot", {HUGE, 2, HUGE}, "ab"));
    // Each cell alone fits in 32 bits with room to spare, but any text this wide is far beyond the
    // limit of 8192.
    EXPECT_FALSE(render_bitmap_font_text(skin, "id:dot", {1 << 20, 2, 0}, "abc"));
    EXPECT_FALSE(render_bitmap_font_text(skin, "id:dot", {1, HUGE, 0}, "a"));
    // -HUGE - 5 lies below the 32-bit range, so the sum must be formed in a wider type before it
    // is raised to the minimum.
    EXPECT_TRUE(render_bitmap_font_text(skin, "id:dot", {-HUGE, 2, -5}, "abc"));  // advance at least 1
    // The cast comes before the multiplication, so the offset really is a 64-bit value far to the
    // right of the bitmap.
    const RgbaImage far = crop_image(dot, std::int64_t(HUGE) * 40, 0, HUGE, HUGE);
    EXPECT_EQ(far.width, 0u);
}

}  // namespace
}  // namespace tolvex::wal::raster
