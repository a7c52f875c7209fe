// Regions: the reading rules of region.txt as a table of texts and the polygons they give, and the mask:
// the square case, the vertical edges, and the row-by-row mask against the per-pixel even-odd test on
// random polygons.

#include "skins/wsz/region_text.h"

#include "framework/core/utf8_repair.h"
#include "skins/wsz/skin_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace tolvex::skins;

using Polygons = std::vector<RegionPolygon>;

// Checks the region parser and the mask it feeds. Parser cases compare whole maps from a section
// name to its polygons. Mask tests start from a bitmap that opaque() fills with alpha 255, pass it
// to apply_region_mask and read the result through alpha_at. Since rounding and edge rules are
// easy to get subtly wrong, inside_per_pixel states the rule a second time in its plainest form,
// and the random test holds the two against each other pixel by pixel.
RegionPolygon square(float size) {
    return {{0, 0}, {size, 0}, {size, size}, {0, size}};
}

// The name also becomes the test's name through the lambda of the suite below, so it must be
// unique and hold only letters, digits and underscores.
struct ParseCase {
    const char* name;
    const char* text;
    RegionMap expected;
};

class RegionParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RegionParse, gives_the_sections_polygons) {
    EXPECT_EQ(parse_region_txt(GetParam().text), GetParam().expected);
}

// Two pairs of cases mark tight limits. 18446744073709551615 still fits 64 bits, so it reads as a
// count that no list can satisfy and ends the polygons before the 1 is used; one more is
// unreadable, is dropped, and the 1 then takes the point. With counts 4,4 and six points the
// second polygon lacks two and is left out, while a zero count keeps its place as an empty
// polygon.
INSTANTIATE_TEST_SUITE_P(
    Skins, RegionParse,
    testing::Values(
        ParseCase{
            "a_square", "[Normal]\nNumPoints = 4\nPointList = 0,0, 10,0, 10,10, 0,10\n", {{"normal", {square(10)}}}},
        ParseCase{"a_count_asking_for_more_points_ends_the_list",
                  "[normal]\nnumpoints=4,4\npointlist=0,0,1,0,1,1,0,1,5,5,6,6\n",
                  {{"normal", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}}},
        ParseCase{"a_zero_count_is_an_empty_polygon",
                  "[normal]\nnumpoints=4,0,3\npointlist=0 0 1 0 1 1 0 1 5 5 6 6 7 7\n",
                  {{"normal", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, {{5, 5}, {6, 6}, {7, 7}}}}}},
        ParseCase{"a_pointlist_before_numpoints_stores_nothing", "[normal]\npointlist=0,0,1,0,1,1\nnumpoints=3\n", {}},
        ParseCase{"counts_split_by_a_space_read_nothing", "[normal]\nnumpoints=4 4\npointlist=0,0,1,0,1,1,0,1\n", {}},
        ParseCase{
            "an_unreadable_piece_is_dropped", "[normal]\nnumpoints=1\npointlist=1 2,3;4\n", {{"normal", {{{1, 2}}}}}},
        ParseCase{"a_second_section_of_a_name_replaces_the_first",
                  "[normal]\nnumpoints=1\npointlist=1,1\n[NORMAL]\nnumpoints=1\npointlist=2,2\n",
                  {{"normal", {{{2, 2}}}}}},
        ParseCase{"lines_before_a_header_go_to_the_empty_name", "numpoints=1\npointlist=3,4\n", {{"", {{{3, 4}}}}}},
        ParseCase{"a_header_with_spaces_names_another_section",
                  "[ Normal ]\nnumpoints=1\npointlist=3,4\n",
                  {{" normal ", {{{3, 4}}}}}},
        ParseCase{"a_huge_count_does_not_wrap", "[normal]\nnumpoints=18446744073709551615,1\npointlist=1,1\n", {}},
        ParseCase{"a_count_beyond_64_bits_is_unreadable",
                  "[normal]\nnumpoints=18446744073709551616,1\npointlist=1,1\n",
                  {{"normal", {{{1, 1}}}}}},
        ParseCase{"comments_and_other_keys_contribute_nothing",
                  "; comment\n[Normal]\nfoo=bar\n// nothing\nNumPoints=1\nPointList=+1.5e1,-2.\n",
                  {{"normal", {{{15, -2}}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept out of the table because NaN is unequal to itself, so comparing whole maps would fail even
// on a right result. 1e99 is beyond a float's range and reads as infinity.
TEST(RegionParse, reads_inf_and_nan_in_any_case) {
    const RegionMap map = parse_region_txt("numpoints=2\npointlist=INF,-Infinity,nan,1e99\n");
    const auto& polygon = map.at("").front();
    EXPECT_TRUE(std::isinf(polygon[0].x) && polygon[0].x > 0);
    EXPECT_TRUE(std::isinf(polygon[0].y) && polygon[0].y < 0);
    EXPECT_TRUE(std::isnan(polygon[1].x));
    EXPECT_TRUE(std::isinf(polygon[1].y));
}

SkinBitmap opaque(std::uint32_t width, std::uint32_t height) {
    SkinBitmap bitmap{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200)};
    // Starts at byte 3, the alpha of the first pixel, and steps over the colour bytes, which stay
    // 200.
    for (std::size_t i = 3; i < bitmap.pixels.size(); i += 4)
        bitmap.pixels[i] = 255;
    return bitmap;
}

// Four bytes a pixel, row after row, alpha last: in a bitmap 12 wide, pixel 11,11 is number 143
// and its alpha is byte 575.
bool alpha_at(const SkinBitmap& bitmap, std::uint32_t x, std::uint32_t y) {
    return bitmap.pixels[(std::size_t(y) * bitmap.width + x) * 4 + 3] != 0;
}

TEST(RegionMask, a_square_keeps_its_pixels_and_clears_only_the_alpha_of_the_others) {
    SkinBitmap bitmap = opaque(12, 12);
    // Pixels are judged by their centres: column 9 has its centre at 9.5, inside the square, and
    // column 10 at 10.5, outside.
    apply_region_mask({square(10)}, bitmap);
    for (std::uint32_t y = 0; y < 12; ++y)
        for (std::uint32_t x = 0; x < 12; ++x)
            EXPECT_EQ(alpha_at(bitmap, x, y), x < 10 && y < 10) << x << "," << y;
    EXPECT_EQ(bitmap.pixels[(11 * 12 + 11) * 4], 200);  // the colour stays
}

// An empty list means there is no region, so the picture stays whole; a list with one empty
// polygon is a region that covers nothing, so all of it is cleared.
TEST(RegionMask, no_polygons_or_empty_polygons_keep_or_clear_as_the_rule_says) {
    SkinBitmap kept = opaque(4, 4);
    apply_region_mask({}, kept);
    EXPECT_EQ(kept, opaque(4, 4));
    SkinBitmap cleared = opaque(4, 4);
    apply_region_mask({RegionPolygon{}}, cleared);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_FALSE(alpha_at(cleared, x, y));
}

TEST(RegionMask, a_centre_on_a_left_edge_is_inside_and_on_a_right_edge_outside) {
    // Vertical edges through the centres of columns 2 and 6.
    SkinBitmap bitmap = opaque(9, 3);
    // For column 2 the left edge is not greater than the centre 2.5 but the right one is: one
    // crossing, inside. For column 6 neither edge is greater than 6.5: no crossing, outside.
    apply_region_mask({{{2.5f, 0}, {6.5f, 0}, {6.5f, 3}, {2.5f, 3}}}, bitmap);
    for (std::uint32_t x = 0; x < 9; ++x)
        EXPECT_EQ(alpha_at(bitmap, x, 1), x >= 2 && x < 6) << x;
}

// The rule of the mask, pixel by pixel.
bool inside_per_pixel(const Polygons& polygons, float px, float py) {
    for (const RegionPolygon& p : polygons) {
        bool inside = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const RegionPoint& a = p[i];
            // The point before the first is the last, which closes the polygon. A single point is
            // its own neighbour and gives no crossing.
            const RegionPoint& b = p[i == 0 ? p.size() - 1 : i - 1];
            // A point exactly at the height counts as not above it, so a corner shared by two
            // edges is not counted twice. Level edges never pass, which keeps the division below
            // from dividing by zero.
            if ((a.y > py) != (b.y > py)) {
                // Where the edge meets the row: from 0,0 to 4,8 at height 2 this gives 1, so a
                // centre at 0.5 toggles and one at 1.5 does not.
                const float x = (py - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
                if (x > px)
                    inside = !inside;
            }
        }
        // Even-odd holds within one polygon only; where two polygons overlap, the pixel stays
        // inside.
        if (inside)
            return true;
    }
    return false;
}

TEST(RegionMask, gives_the_per_pixel_even_odd_union_on_random_polygons) {
    std::mt19937 random(13);
    // Reaches past the 40 by 30 bitmap on each side, so edges that start or end outside it are
    // covered too.
    std::uniform_real_distribution<float> coordinate(-5.0f, 45.0f);
    std::uniform_int_distribution<int> half(0, 1);
    for (int round = 0; round < 60; ++round) {
        Polygons polygons(std::size_t(1 + round % 4));
        for (RegionPolygon& polygon : polygons) {
            // One to nine points; one or two enclose no area and must clear like an empty polygon.
            polygon.resize(std::size_t(1 + random() % 9));
            for (RegionPoint& point : polygon) {
                // Half the points on pixel centres and edges, where the comparisons are tight.
                point = half(random) ? RegionPoint{coordinate(random), coordinate(random)}
                                     : RegionPoint{float(random() % 40) * 0.5f, float(random() % 40) * 0.5f};
            }
        }
        SkinBitmap bitmap = opaque(40, 30);
        apply_region_mask(polygons, bitmap);
        for (std::uint32_t y = 0; y < 30; ++y)
            for (std::uint32_t x = 0; x < 40; ++x)
                ASSERT_EQ(alpha_at(bitmap, x, y), inside_per_pixel(polygons, float(x) + 0.5f, float(y) + 0.5f))
                    << "round " << round << " pixel " << x << "," << y;
    }
}

TEST(RegionText, splits_trims_and_decodes_as_the_files_need) {
    EXPECT_EQ(split_lines("a\r\nb\nc"), (std::vector<std::string_view>{"a", "b", "c"}));
    EXPECT_EQ(split_lines(""), (std::vector<std::string_view>{""}));
    EXPECT_EQ(trim_white_space("\xE3\x80\x80 x \xC2\xA0\t"), "x");
    // The cut-off sequence of two bytes becomes one replacement character, not one for each byte.
    EXPECT_EQ(framework::core::repaired_utf8("a\xFF"
                                             "b\xE2\x82"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(framework::core::repaired_utf8(std::string("n\0l", 3)), std::string("n\0l", 3));
}

}  // namespace
