// The software painter of one skin object: each kind's picture from its parameters and state, at exactly
// the laid-out size, and no picture where a kind has none or a bitmap is missing.

#include "wal/preview/object_painter.h"

#include "support/wal/view_fixture.h"
#include "wal/pixel_colours.h"

#include <gtest/gtest.h>

namespace tolvex::wal::preview {
namespace {

using engine::WidgetKind;
using raster::RgbaImage;
using testing::BLUE;
using testing::CLEAR;
using testing::Pixel;
using testing::pixel_at;
using testing::RED;
using testing::solid_image;

// Paints single skin objects and probes a few pixels of each result. The constructor fills the
// shared skin with bitmaps whose colours reveal which source pixel was drawn, and the tests then
// go through paint(), which creates an object, lets the test alter its runtime record and calls
// paint_object. That order matters, because the record must hold its state before the painter
// reads it. GoogleTest builds a new fixture for each test, but objects made within one test share
// the same engine.
class ObjectPainting : public views::ViewFixture {
protected:
    ObjectPainting() {
        // Red fills columns 0 to 4 and blue columns 5 to 9, so tiling repeats the pair while
        // stretching leaves a single edge.
        testing::add_bitmap(skin, "check", testing::drawn_image(10, 10, [](std::uint32_t x, std::uint32_t) {
                                return x < 5 ? RED : BLUE;
                            }));
        testing::add_bitmap(skin, "red", solid_image(2, 2, RED));
        testing::add_bitmap(skin, "blue", solid_image(2, 2, BLUE));
        // No bitmap is named plain "btn"; the multi-state button test relies on the state number
        // being part of this name.
        testing::add_bitmap(skin, "btn2", solid_image(2, 2, BLUE));
        testing::add_bitmap(skin, "thumb", solid_image(10, 4, BLUE));
        // A pixel's red and green values are its own x and y, so a painted pixel tells where in
        // the strip its frame was cut.
        testing::add_bitmap(skin, "strip", testing::coordinate_image(100, 20));
        // Holds 31 columns by 3 rows of 2 × 2 cells. Red is the column and green the row, so a
        // drawn character identifies its cell.
        testing::add_bitmap(skin, "font", testing::drawn_image(31 * 2, 3 * 2, [](std::uint32_t x, std::uint32_t y) {
                                return Pixel{std::uint8_t(x / 2), std::uint8_t(y / 2), 9, 255};
                            }));
        // The prefix "id:" makes the font refer to the bitmap registered above as "font" instead
        // of naming a file.
        skin.fonts["small"] = model::FontDef{model::FontKind::Bitmap, "id:font", 2, 2, 0, 0};
        skin.fonts["face"] = model::FontDef{model::FontKind::TrueType, "face.ttf"};
    }

    std::optional<RgbaImage> paint(WidgetKind kind, engine::ParamList params, std::int32_t w, std::int32_t h,
                                   const std::function<void(engine::GuiRecord&)>& state = {}) {
        const std::uint32_t id = object(kind, std::move(params), w, h);
        // An empty std::function throws when called, so the default argument has to be tested
        // first.
        if (state)
            state(record(id));
        auto picture = paint_object(engine, id, w, h);
        if (picture) {
            // The size check is an EXPECT, so a mismatch is reported and the picture still reaches
            // the calling test.
            EXPECT_EQ(std::pair(picture->width, picture->height), std::pair(std::uint32_t(w), std::uint32_t(h)));
        }
        return picture;
    }
};

TEST_F(ObjectPainting, LayersButtonsAndStatusShowTheirBitmaps) {
    // A regionop of -1 suppresses the picture although its bitmap exists; 1, and text that is no
    // number, leave the layer painted.
    EXPECT_FALSE(paint(WidgetKind::Layer, {{"image", "red"}, {"regionop", "-1"}}, 4, 4));
    EXPECT_TRUE(paint(WidgetKind::Layer, {{"image", "red"}, {"regionop", "1"}}, 4, 4));
    EXPECT_TRUE(paint(WidgetKind::Layer, {{"image", "red"}, {"regionop", "x"}}, 4, 4));
    EXPECT_FALSE(paint(WidgetKind::Layer, {{"image", "missing"}}, 4, 4));

    // The pattern repeats every 10 columns: x = 10 falls on source column 0, red, and x = 35 on
    // column 5, blue.
    const auto tiled = paint(WidgetKind::Layer, {{"image", "check"}, {"tile", "1"}}, 40, 10);
    EXPECT_EQ(pixel_at(*tiled, 10, 0), RED);
    EXPECT_EQ(pixel_at(*tiled, 35, 9), BLUE);
    // Four output columns share one source column: 19 × 10 / 40 gives 4, still red, and 20 × 10 /
    // 40 gives 5, the first blue one.
    const auto stretched = paint(WidgetKind::Layer, {{"image", "check"}, {"tile", "0"}}, 40, 10);
    EXPECT_EQ(pixel_at(*stretched, 19, 0), RED);
    EXPECT_EQ(pixel_at(*stretched, 20, 0), BLUE);

    const auto active = [](engine::GuiRecord& record) { record.activated = true; };
    EXPECT_EQ(pixel_at(*paint(WidgetKind::ToggleButton, {{"image", "red"}, {"activeimage", ""}}, 2, 2, active), 0, 0),
              RED);
    EXPECT_EQ(
        pixel_at(*paint(WidgetKind::ToggleButton, {{"image", "red"}, {"activeimage", "blue"}}, 2, 2, active), 0, 0),
        BLUE);
    EXPECT_EQ(pixel_at(*paint(WidgetKind::ToggleButton, {{"image", "red"}, {"activeimage", "blue"}}, 2, 2), 0, 0), RED);
    // An active image that is named but missing gives no picture; the painter does not fall back
    // to the normal image.
    EXPECT_FALSE(paint(WidgetKind::ToggleButton, {{"image", "red"}, {"activeimage", "missing"}}, 2, 2, active));
    // State 2 turns "btn" into "btn2", the blue bitmap.
    EXPECT_EQ(pixel_at(*paint(WidgetKind::NStatesButton, {{"image", "btn"}}, 2, 2,
                              [](engine::GuiRecord& record) { record.nstates_state = 2; }),
                       0, 0),
              BLUE);
    // The record is left untouched, and in that state the stop bitmap is chosen. Pixel (2, 2) lies
    // outside the 2 × 2 bitmap's own size, so the bitmap has to fill the object.
    EXPECT_EQ(pixel_at(*paint(WidgetKind::Status, {{"stopbitmap", "blue"}, {"playbitmap", "red"}}, 3, 3), 2, 2), BLUE);
}

TEST_F(ObjectPainting, SlidersPlaceTheirThumbOnTheBar) {
    // The inner lambda copies the value, since the outer parameter is gone by the time paint()
    // runs the callback.
    const auto at = [](std::int32_t value) { return [value](engine::GuiRecord& record) { record.position = value; }; };
    // The thumb is 10 wide on a bar of 100, which leaves 90 pixels of travel. The volume action
    // needs no bounds in the parameters: its range is 0 to 255.
    const auto horizontal = paint(WidgetKind::Slider, {{"action", "volume"}, {"thumb", "thumb"}}, 100, 8, at(128));
    EXPECT_EQ(pixel_at(*horizontal, 44, 2), CLEAR);
    EXPECT_EQ(pixel_at(*horizontal, 45, 2), BLUE);  // trunc(90 × 128 / 255) = 45, y = (8 - 4) / 2
    EXPECT_EQ(pixel_at(*horizontal, 45, 1), CLEAR);

    // A vertical slider has its lowest value at the bottom: 30 - 4 = 26 is the thumb's top row.
    const auto lowest = paint(WidgetKind::Slider, {{"orientation", "vertical"}, {"thumb", "thumb"}}, 10, 30, at(0));
    EXPECT_EQ(pixel_at(*lowest, 0, 26), BLUE);
    EXPECT_EQ(pixel_at(*lowest, 0, 25), CLEAR);
    // If the bounds were taken as written, 100 would be the far end and the thumb would start at x
    // = 20 - 10 = 10, leaving pixel 0 clear.
    const auto reversed =
        paint(WidgetKind::Slider, {{"low", "200"}, {"high", "100"}, {"thumb", "thumb"}}, 20, 4, at(100));
    EXPECT_EQ(pixel_at(*reversed, 0, 0), BLUE);  // the smaller bound starts the range

    // A missing thumb bitmap does not cost the slider its bar.
    const auto barred = paint(WidgetKind::Slider, {{"barmiddle", "red"}, {"thumb", "missing"}}, 6, 2, at(0));
    ASSERT_TRUE(barred);
    EXPECT_EQ(pixel_at(*barred, 5, 1), RED);
    EXPECT_TRUE(paint(WidgetKind::Slider, {}, 6, 2));  // never none
}

TEST_F(ObjectPainting, AnimatedLayersCutTheirFrame) {
    const auto frame = [](std::int32_t n) { return [n](engine::GuiRecord& record) { record.frame = n; }; };
    // Frames are 20 wide here, so frame 2 starts at x = 2 × 20 = 40.
    EXPECT_EQ(pixel_at(*paint(WidgetKind::AnimatedLayer, {{"image", "strip"}}, 20, 20, frame(2)), 0, 0),
              (Pixel{40, 0, 0, 255}));
    // A negative framewidth acts as if none were given.
    EXPECT_EQ(
        pixel_at(*paint(WidgetKind::AnimatedLayer, {{"image", "strip"}, {"framewidth", "-1"}}, 20, 20, frame(2)), 0, 0),
        (Pixel{40, 0, 0, 255}));
    // A frameheight makes the frames run downwards: frame 1 starts at y = 5.
    EXPECT_EQ(
        pixel_at(*paint(WidgetKind::AnimatedLayer, {{"image", "strip"}, {"frameheight", "5"}}, 20, 20, frame(1)), 0, 0),
        (Pixel{0, 5, 0, 255}));
    // The strip holds frames 0 to 4. Frame 5 would start at x = 100, past its end, and yields a
    // clear picture, not none.
    const auto past = paint(WidgetKind::AnimatedLayer, {{"image", "strip"}}, 20, 20, frame(5));
    EXPECT_EQ(pixel_at(*past, 10, 10), CLEAR);
}

TEST_F(ObjectPainting, RectanglesGradientsAndGrids) {
    // On a single pixel the outline covers the whole area, so both modes must agree.
    for (const char* filled : {"1", "0"})
        EXPECT_EQ(pixel_at(*paint(WidgetKind::Rect, {{"color", "1,2,3"}, {"filled", filled}}, 1, 1), 0, 0),
                  (Pixel{1, 2, 3, 255}));
    // Without a colour the outline is opaque black, one pixel thick, and leaves just the centre of
    // the 3 × 3 picture clear.
    const auto outline = paint(WidgetKind::Rect, {{"filled", "0"}}, 3, 3);
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x)
            EXPECT_EQ(pixel_at(*outline, x, y), x == 1 && y == 1 ? CLEAR : (Pixel{0, 0, 0, 255}));
    }
    EXPECT_EQ(pixel_at(*paint(WidgetKind::Gradient, {}, 4, 4), 2, 2), CLEAR);
    // A single point has nothing to blend with, so its colour fills the whole area.
    EXPECT_EQ(pixel_at(*paint(WidgetKind::Gradient, {{"points", "0=0,0,255"}}, 4, 4), 2, 2), BLUE);
    EXPECT_EQ(pixel_at(*paint(WidgetKind::Grid, {{"middle", "red"}}, 5, 3), 4, 2), RED);
}

TEST_F(ObjectPainting, TextsNeedABitmapFontAndAText) {
    const auto shown = [](std::string text) {
        return [text](engine::GuiRecord& record) { record.display_text = text; };
    };
    // The font is registered as "small", so this also checks that font names ignore case. "B" is
    // in column 1, row 0.
    const auto left = paint(WidgetKind::Text, {{"font", "SMALL"}}, 8, 4, shown("B"));
    EXPECT_EQ(pixel_at(*left, 0, 1), (Pixel{1, 0, 9, 255}));  // y = (4 - 2) / 2
    EXPECT_EQ(pixel_at(*left, 0, 0), CLEAR);
    // The text is 2 wide in a box of 8: right alignment starts it at 8 - 2 = 6, centring at 6 / 2
    // = 3.
    const auto right = paint(WidgetKind::Text, {{"font", "small"}, {"align", "Right"}}, 8, 4, shown("B"));
    EXPECT_EQ(pixel_at(*right, 6, 1), (Pixel{1, 0, 9, 255}));
    const auto centre = paint(WidgetKind::Text, {{"font", "small"}, {"align", "center"}}, 8, 4, shown("B"));
    EXPECT_EQ(pixel_at(*centre, 3, 1), (Pixel{1, 0, 9, 255}));
    // Six characters need 12 pixels. The text still starts at x = 0, so x = 2 is the first column
    // of "B".
    const auto wide = paint(WidgetKind::Text, {{"font", "small"}}, 3, 2, shown("ABCDEF"));  // cut by the canvas
    EXPECT_EQ(pixel_at(*wide, 2, 0), (Pixel{1, 0, 9, 255}));
    EXPECT_FALSE(paint(WidgetKind::Text, {{"font", "small"}}, 8, 4, shown("")));
    // The font is defined, but as TrueType, which this painter draws no picture for.
    EXPECT_FALSE(paint(WidgetKind::Text, {{"font", "face"}}, 8, 4, shown("B")));
    EXPECT_FALSE(paint(WidgetKind::Text, {}, 8, 4, shown("B")));
}

TEST_F(ObjectPainting, KindsWithoutAPictureAndBadSizesGiveNone) {
    // The parameters name a bitmap that exists, so a missing picture is due to the kind and not to
    // a failed lookup.
    for (const WidgetKind kind : {WidgetKind::Layout, WidgetKind::Group, WidgetKind::Vis, WidgetKind::ProgressGrid,
                                  WidgetKind::WindowHolder, WidgetKind::EqVis, WidgetKind::EditBox, WidgetKind::Other})
        EXPECT_FALSE(paint(kind, {{"image", "red"}, {"background", "red"}}, 4, 4));
    // Calls paint_object directly because paint() would use one size for both the object and the
    // picture.
    const std::uint32_t layer = object(WidgetKind::Layer, {{"image", "red"}}, 4, 4);
    EXPECT_FALSE(paint_object(engine, layer, 0, 4));
    EXPECT_FALSE(paint_object(engine, layer, 4, 8193));
    EXPECT_FALSE(paint_object(engine, 0xFFFFFFFFu, 4, 4));
    // 8192 is the longest side accepted; 8193 above is already refused.
    EXPECT_TRUE(paint_object(engine, layer, 8192, 1));
}

}  // namespace
}  // namespace tolvex::wal::preview
