// Object view records: the empty record, alphas, pointer flags from kinds, parameters and script handlers,
// and the visuals with their keys and hit regions: images, buttons, status, animation frames, grids,
// rectangles, gradients, texts, sliders, visualisers and holders; the image cache's bound of 4000; the
// bound of what the caches make and views hold.

#include "support/wal/view_fixture.h"
#include "wal/engine/core/value_assign.h"
#include "wal/pixel_colours.h"
#include "wal/views/skin_fonts.h"

#include "framework/log/log.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvex::wal::views {
namespace {

using engine::WidgetKind;
using testing::CLEAR;
using testing::Pixel;
using testing::pixel_at;
using testing::RED;
using testing::solid_image;

// Skin shared by the view tests. GoogleTest builds a new fixture for each test, so objects, caches
// and player state changed in one test do not reach the next.
class ObjectViews : public ViewFixture {
protected:
    ObjectViews() {
        // 10 × 10, the right half clear.
        testing::add_bitmap(skin, "half", testing::drawn_image(10, 10, [](std::uint32_t x, std::uint32_t) {
                                return x < 5 ? RED : CLEAR;
                            }));
        // Has no clear pixel, the counterpart of "half": a layer showing it gets no hit region.
        testing::add_bitmap(skin, "solid", solid_image(4, 4, RED));
        // Each pixel carries its own x and y in red and green, so the colour at a frame's corner
        // tells where in the strip it was cut.
        testing::add_bitmap(skin, "strip", testing::coordinate_image(100, 20));
        testing::add_bitmap(skin, "thumb", solid_image(14, 6, RED));
        // These look alike, so the button and status tests tell them apart by the record's key and
        // not by pixels. "b3" and "d3" are the names an n-states button builds from "b" or "d" and
        // state 3.
        for (const char* name : {"up", "down", "hover", "active", "b3", "d3", "play", "pause", "stop"})
            testing::add_bitmap(skin, name, solid_image(2, 2, RED));
        // Room for 31 by 3 glyph cells of 5 × 6, the cell size given in the font definition below.
        // With the spacing of 1 each character advances by 6 pixels.
        testing::add_bitmap(skin, "font", solid_image(31 * 5, 3 * 6, RED));
        skin.fonts["digits"] = model::FontDef{model::FontKind::Bitmap, "id:font", 5, 6, 1, 0};
        // Two fonts that the skin declares as files. The text test registers a family for "face"
        // and none for "verdana", to show both outcomes.
        skin.fonts["face"] = model::FontDef{model::FontKind::TrueType, "face.ttf"};
        skin.fonts["verdana"] = model::FontDef{model::FontKind::TrueType, "verdana.ttf"};
        skin.colors["accent"] = "#FF8000";
    }

    // A copy, so that it may be taken from a temporary record.
    template <typename Visual>
    Visual visual_of(const ObjectView& record) {
        // A wrong kind is reported with the record's key and then answered with an empty visual,
        // so the test goes on to its other checks instead of ending in the exception std::get
        // would throw.
        EXPECT_TRUE(std::holds_alternative<Visual>(record.visual)) << record.key;
        return std::holds_alternative<Visual>(record.visual) ? std::get<Visual>(record.visual) : Visual{};
    }

    // A script whose listening variable has handlers for these events, bound to the object.
    void bind_handlers(std::uint32_t target, std::initializer_list<std::string_view> events, bool enabled = true) {
        // Builds a small script as text: two variables, then one event line and one handler that
        // just returns for each name. The handlers are gathered apart in `code` so that the
        // declarations all come before the first label. For {"onResize"} this gives "event obj
        // onResize h0" and "h0: ret".
        std::string source = "class System\nclass GuiObject\nvar sys System listen\nvar obj GuiObject listen\n";
        std::string code;
        int n = 0;
        for (std::string_view event : events) {
            source += "event obj " + std::string(event) + " h" + std::to_string(n) + "\n";
            code += "h" + std::to_string(n++) + ": ret\n";
        }
        // Index 1 in the assignment below is `obj`, the second variable declared, so adding a
        // variable ahead of it in the source would bind the target to the wrong one.
        const std::uint16_t script = load(source + code, "handlers.maki");
        (void)engine::assign_variable(engine, script, 1, maki::MakiValue::object(target));
        // Switched after loading and binding, so a disabled script differs from an enabled one in
        // this flag alone.
        engine.scripts[script].enabled = enabled;
    }
};

TEST_F(ObjectViews, AnIdThatNamesNoGuiObjectGivesTheEmptyRecord) {
    // Made as a living layer and then marked free, so its id is still inside the object table. The
    // loop adds the first id past the end and the largest possible one, which must not be used as
    // an index.
    const std::uint32_t freed = object(WidgetKind::Layer, {});
    engine.objects[freed].kind = engine::ObjectKind::Free;
    for (const std::uint32_t id : {freed, std::uint32_t(engine.objects.size()), 0xFFFFFFFFu}) {
        const ObjectView record = view(id);
        EXPECT_EQ(record, ObjectView{});
        // The empty record is a ghost, unlike the living objects in the pointer test, which are
        // ghosts only when a parameter says so.
        EXPECT_TRUE(record.ghost);
        EXPECT_EQ(record.alpha, 1.0f);
        EXPECT_TRUE(std::holds_alternative<visuals::None>(record.visual));
    }
}

TEST_F(ObjectViews, AlphasReadTheirParameters) {
    struct Case {
        engine::ParamList params;
        float alpha;
        float active;
        float inactive;
    };
    // Alphas are whole numbers clamped to 0 to 255 and then divided by 255, so "12.7" gives 12 /
    // 255; a text that is no number leaves the object opaque. The inactive alpha alone snaps when
    // one step from an end: 254 becomes 1 and 1 becomes 0, while 2 stays 2 / 255 and an active
    // alpha of 254 is kept.
    const Case cases[] = {
        {{{"alpha", "128"}}, 128 / 255.0f, 1, 1},
        {{{"alpha", "300"}}, 1, 1, 1},
        {{{"alpha", "-5"}}, 0, 1, 1},
        {{{"alpha", "255,0,0"}}, 1, 1, 1},
        {{{"alpha", "no"}}, 1, 1, 1},
        {{{"alpha", "12.7"}}, 12 / 255.0f, 1, 1},
        {{{"inactivealpha", "254"}, {"activealpha", "254"}}, 1, 254 / 255.0f, 1},
        {{{"inactivealpha", "1"}}, 1, 1, 0},
        {{{"inactivealpha", "2"}}, 1, 1, 2 / 255.0f},
    };
    for (const Case& c : cases) {
        const ObjectView record = view(object(WidgetKind::Layer, c.params));
        // Floats are compared exactly here, so the view has to reach the same rounding as the
        // single division written in the rows.
        EXPECT_EQ(record.alpha, c.alpha);
        EXPECT_EQ(record.active_alpha, c.active);
        EXPECT_EQ(record.inactive_alpha, c.inactive);
    }
}

TEST_F(ObjectViews, PointerFlagsFollowKindsParametersAndHandlers) {
    struct Case {
        const char* name;
        WidgetKind kind;
        engine::ParamList params;
        bool interactive;
        bool movable;
        bool drags_window;
    };
    // In each row the window is dragged exactly when the object is movable and not interactive.
    // The "move" parameter overrides what the kind gives: it takes dragging from a layer and makes
    // a button movable, though the button still keeps the pointer for itself. A double click
    // action makes a layout interactive, but an empty one counts as absent.
    const Case cases[] = {
        {"layer", WidgetKind::Layer, {}, false, true, true},
        {"layer, move 0", WidgetKind::Layer, {{"move", "0"}}, false, false, false},
        {"button, move 1", WidgetKind::Button, {{"move", "1"}}, true, true, false},
        {"group", WidgetKind::Group, {}, false, false, false},
        {"layout", WidgetKind::Layout, {}, false, true, true},
        {"layout with a double click", WidgetKind::Layout, {{"dblclickaction", "switch;shade"}}, true, true, false},
        {"layer, empty double click", WidgetKind::Layer, {{"dblclickaction", ""}}, false, true, true},
        {"text TIME", WidgetKind::Text, {{"display", "TIME"}}, true, false, false},
        {"text timeelapsed", WidgetKind::Text, {{"display", "timeelapsed"}}, false, false, false},
        {"slider", WidgetKind::Slider, {}, true, false, false},
        {"vis", WidgetKind::Vis, {}, true, false, false},
        {"animated layer", WidgetKind::AnimatedLayer, {}, false, true, true},
    };
    for (const Case& c : cases) {
        const ObjectView record = view(object(c.kind, c.params));
        EXPECT_EQ(record.interactive, c.interactive) << c.name;
        EXPECT_EQ(record.movable, c.movable) << c.name;
        EXPECT_EQ(record.drags_window, c.drags_window) << c.name;
        // Being a container depends on the kind alone, not on having children: these objects have
        // none.
        EXPECT_EQ(record.is_container, c.kind == WidgetKind::Layout || c.kind == WidgetKind::Group) << c.name;
        EXPECT_FALSE(record.ghost) << c.name;
    }
    EXPECT_TRUE(view(object(WidgetKind::Layer, {{"ghost", "1"}})).ghost);

    struct HandlerCase {
        std::string_view event;
        WidgetKind kind;
        bool enabled;
        bool interactive;
    };
    // A handler makes a layer interactive when its event is about the pointer, so onSetVisible and
    // onResize do not count. The same handler on a group changes nothing, and neither does one in
    // a disabled script.
    const HandlerCase handlers[] = {
        {"onLeftButtonDown", WidgetKind::Group, true, false},  {"onLeftButtonDown", WidgetKind::Layer, true, true},
        {"onRightButtonUp", WidgetKind::Layer, true, true},    {"onMouseWheelUp", WidgetKind::Layer, true, true},
        {"onEnterArea", WidgetKind::Layer, true, true},        {"onLeftButtonDblClk", WidgetKind::Layer, true, true},
        {"onSetVisible", WidgetKind::Layer, true, false},      {"onResize", WidgetKind::Layer, true, false},
        {"onLeftButtonDown", WidgetKind::Layer, false, false},
    };
    for (const HandlerCase& c : handlers) {
        // A new object for each row, since the scripts of earlier rows stay loaded and would
        // otherwise add their handlers to this one.
        const std::uint32_t id = object(c.kind, {});
        bind_handlers(id, {c.event}, c.enabled);
        const ObjectView record = view(id);
        EXPECT_EQ(record.interactive, c.interactive) << c.event;
        // A layer drags the window until a handler claims the pointer. A group is not movable to
        // begin with, so it stays false there with or without a handler.
        EXPECT_EQ(record.drags_window, c.kind == WidgetKind::Layer && !c.interactive) << c.event;
    }
}

TEST_F(ObjectViews, RecordsCopyChildrenRectAndVisibility) {
    const std::uint32_t group = object(WidgetKind::Group, {}, 30, 40);
    const auto child = engine::new_gui_object(engine, group, WidgetKind::Layer, "Layer", {});
    ASSERT_TRUE(child);
    // `record(id)` is the engine's own object, which a test may change directly; `view(id)` then
    // builds a new record from its present state.
    record(group).rect = {3, 4, 30, 40};
    record(group).visible = false;
    const ObjectView got = view(group);
    EXPECT_EQ(got.children, std::vector<std::uint32_t>{*child});
    EXPECT_EQ(got.rect, (engine::ObjectRect{3, 4, 30, 40}));
    EXPECT_FALSE(got.visible);
    EXPECT_TRUE(got.key.empty());  // a group without background
    EXPECT_TRUE(std::holds_alternative<visuals::None>(got.visual));
    EXPECT_EQ(view(group), got);  // an unchanged object gives an equal record
}

TEST_F(ObjectViews, LayersAndBackgroundsCarryImagesAndRegions) {
    // The box is three times the bitmap's 10 × 10, so the test can tell sizes taken from the
    // picture from sizes taken from the object.
    const std::uint32_t layer = object(WidgetKind::Layer, {{"image", "half"}}, 30, 30);
    const ObjectView plain = view(layer);
    // The key joins the image name, the tile flag, the box and the object's change counter, so a
    // change in one of them gives a different key.
    EXPECT_EQ(plain.key, "half|false|30x30|" + std::to_string(record(layer).change_counter));
    const auto& image = visual_of<visuals::Image>(plain).image;
    EXPECT_EQ(std::pair(image.width(), image.height()), std::pair(10, 10));  // at its own size
    ASSERT_TRUE(plain.hit_region);
    // The red columns 0 to 4 of 10 are stretched to the 30 wide box: 5 * 30 / 10 = 15, over the
    // full height. The region is thus in the object's coordinates although the picture keeps its
    // own size.
    EXPECT_EQ(*plain.hit_region, (raster::RegionRects{{0, 0, 15, 30}}));
    EXPECT_EQ(view(layer).hit_region, plain.hit_region);  // shared through the cache

    // Tiling does produce a picture of the box's size. Column 20 is the start of the third copy of
    // "half", 20 mod 10 = 0, and so red. No region is made even though the copies have clear
    // columns.
    const ObjectView tiled = view(object(WidgetKind::Layer, {{"image", "half"}, {"tile", "1"}}, 25, 5));
    const auto& tiled_image = visual_of<visuals::Image>(tiled).image;
    EXPECT_EQ(std::pair(tiled_image.width(), tiled_image.height()), std::pair(25, 5));
    EXPECT_EQ(pixel_at(pixels_of(tiled_image), 20, 0), RED);
    EXPECT_FALSE(tiled.hit_region);

    EXPECT_FALSE(view(object(WidgetKind::Layer, {{"image", "solid"}})).hit_region);  // nothing clear

    const ObjectView cut = view(object(WidgetKind::Layer, {{"image", "half"}, {"regionop", "-1"}}));
    EXPECT_TRUE(std::holds_alternative<visuals::None>(cut.visual));
    EXPECT_TRUE(cut.key.empty());
    // No region and an empty region mean opposite things. Without one the whole box takes the
    // pointer; with an empty one no point does, which is what a layer with regionop -1 needs.
    ASSERT_TRUE(cut.hit_region);
    EXPECT_TRUE(cut.hit_region->empty());
    EXPECT_TRUE(std::holds_alternative<visuals::Image>(
        view(object(WidgetKind::Layer, {{"image", "half"}, {"regionop", "1"}})).visual));

    const std::uint32_t lost = object(WidgetKind::Layer, {{"image", "missing"}});
    const ObjectView missing = view(lost);
    // The first 21 characters end just after the first digit of the change counter, which is 0 for
    // this new object.
    EXPECT_EQ(missing.key.substr(0, 21), "missing|false|20x10|0");
    EXPECT_TRUE(std::holds_alternative<visuals::None>(missing.visual));
    EXPECT_FALSE(missing.hit_region);
    // Regions are kept by image and box only, without the tile flag or counter of the record's
    // key, so a changed counter does not force the region to be worked out again.
    EXPECT_TRUE(caches.region_cache.contains("missing|20x10"));  // remembered, not looked for again

    const ObjectView layout = view(object(WidgetKind::Layout, {{"background", "solid"}}));
    EXPECT_TRUE(std::holds_alternative<visuals::Image>(layout.visual));
}

TEST_F(ObjectViews, ButtonsChooseTheirStateImage) {
    struct Case {
        WidgetKind kind;
        engine::ParamList params;
        bool pressed;
        bool hovered;
        bool active;
        std::string chosen;
    };
    // Full set of state images, so that a row using it shows which state wins and not merely which
    // image is there.
    const engine::ParamList all{
        {"image", "up"}, {"downimage", "down"}, {"hoverimage", "hover"}, {"activeimage", "active"}};
    // Pressed comes before hovered, and an empty downimage counts as absent, so the hover image is
    // used. A toggle button without an active image stays on its plain one. An n-states button
    // appends its state to the name, "b" and 3 giving "b3", and does not use the activeimage even
    // when active.
    const Case cases[] = {
        {WidgetKind::Button, all, true, true, false, "down"},
        {WidgetKind::Button, {{"image", "up"}, {"downimage", ""}, {"hoverimage", "hover"}}, true, true, false, "hover"},
        {WidgetKind::ToggleButton, all, false, false, true, "active"},
        {WidgetKind::ToggleButton, {{"image", "up"}}, false, false, true, "up"},
        {WidgetKind::Button, all, false, false, false, "up"},
        {WidgetKind::NStatesButton,
         {{"image", "b"}, {"downimage", "d"}, {"activeimage", "active"}},
         false,
         false,
         true,
         "b3"},
        {WidgetKind::NStatesButton, {{"image", "b"}, {"downimage", "d"}}, true, false, false, "d3"},
    };
    for (const Case& c : cases) {
        const std::uint32_t id = object(c.kind, c.params);
        // Pressed and hovered have no flags of those names in the engine: they are read from
        // `dragging` and `mouse_inside`.
        record(id).dragging = c.pressed;
        record(id).mouse_inside = c.hovered;
        record(id).activated = c.active;
        // Set on all the kinds: the plain and toggle buttons must ignore it, or "up" would turn
        // into "up3".
        record(id).nstates_state = 3;
        const ObjectView got = view(id);
        EXPECT_EQ(got.key, c.chosen + "|" + std::to_string(record(id).change_counter));
        EXPECT_TRUE(std::holds_alternative<visuals::Image>(got.visual)) << c.chosen;
        EXPECT_FALSE(got.hit_region);
    }
}

TEST_F(ObjectViews, StatusShowsThePlayerStatusBitmap) {
    const std::uint32_t id =
        object(WidgetKind::Status, {{"playbitmap", "play"}, {"pausebitmap", "pause"}, {"stopbitmap", "stop"}});
    // 1 is playing and -1 is paused; 0 and the unlisted values 2 and 5 fall to the stop bitmap.
    // The key is the bitmap name alone, so it changes with the player although the object itself
    // does not.
    for (const auto& [status, name] :
         std::vector<std::pair<int, std::string>>{{1, "play"}, {-1, "pause"}, {0, "stop"}, {2, "stop"}, {5, "stop"}}) {
        engine.last_player.status = status;
        EXPECT_EQ(view(id).key, name) << status;
    }
}

TEST_F(ObjectViews, AnimatedLayersShowTheirFrame) {
    // No frame size is given, so the 20 × 20 box sets it and the 100 × 20 strip holds frames 0 to
    // 4.
    const std::uint32_t id = object(WidgetKind::AnimatedLayer, {{"image", "strip"}}, 20, 20);
    record(id).frame = 2;
    const ObjectView got = view(id);
    EXPECT_EQ(got.key, "strip|2|20x20");
    const raster::RgbaImage frame = pixels_of(visual_of<visuals::Image>(got).image);
    // Frame 2 starts at x = 2 * 20 = 40, which the strip carries in its red channel.
    EXPECT_EQ(pixel_at(frame, 0, 0), (Pixel{40, 0, 0, 255}));
    ASSERT_TRUE(got.hit_region);
    EXPECT_TRUE(got.hit_region->empty());  // no clear pixel: no point takes the pointer
    // The region key has the frame number in it, as clear pixels may differ from frame to frame.
    EXPECT_TRUE(caches.region_cache.contains("strip|2|20x20|hit"));

    record(id).frame = 5;  // past the end: one clear pixel
    const auto& past = visual_of<visuals::Image>(view(id)).image;
    EXPECT_EQ(std::pair(past.width(), past.height()), std::pair(1, 1));
    // Even without a bitmap an animated layer gets an empty region, whereas a plain layer with a
    // missing image gets none at all.
    const ObjectView lost = view(object(WidgetKind::AnimatedLayer, {{"image", "missing"}}));
    EXPECT_TRUE(std::holds_alternative<visuals::None>(lost.visual));
    ASSERT_TRUE(lost.hit_region);
    EXPECT_TRUE(lost.hit_region->empty());
}

TEST_F(ObjectViews, GridsFillToTheirProgress) {
    const engine::ParamList parts{{"middle", "solid"}};
    // The key lists nine part names, empty where absent, and "middle" is the fifth of them. After
    // these comes the size that is filled.
    EXPECT_EQ(view(object(WidgetKind::Grid, parts, 100, 8)).key, ",,,,solid,,,,|100x8");
    const std::uint32_t progress = object(WidgetKind::ProgressGrid, parts, 100, 8);
    // With a length of 0 there is no fraction to take, so the filled width is 0 instead of a
    // division by zero.
    EXPECT_EQ(view(progress).key, ",,,,solid,,,,|0x8");  // length 0
    engine.last_player.position_ms = 30000;
    engine.last_player.length_ms = 60000;
    const ObjectView half = view(progress);
    // 30000 of 60000 ms is half, so 50 of the 100 pixels are filled. Player time is read when the
    // view is built, hence the new key for an object nobody touched.
    EXPECT_EQ(half.key, ",,,,solid,,,,|50x8");
    EXPECT_EQ(visual_of<visuals::Image>(half).image.width(), 50);
    // "Bottom" applies the half to the height, 8 * 0.5 = 4, and leaves the width whole. The next
    // orientation is appended as well and wins by being later; "vertical" is not one the grid
    // fills upward for, so the width shrinks again.
    record(progress).params.emplace_back("orientation", "Bottom");
    EXPECT_EQ(view(progress).key, ",,,,solid,,,,|100x4");
    record(progress).params.emplace_back("orientation", "vertical");
    EXPECT_EQ(view(progress).key, ",,,,solid,,,,|50x8");
}

TEST_F(ObjectViews, RectanglesAndGradients) {
    const ObjectView filled = view(object(WidgetKind::Rect, {}));
    // A plain fill needs no picture, so its key is the colour without a size. An outline is
    // painted to measure and therefore has the box in its key.
    EXPECT_EQ(filled.key, "[0, 0, 0, 255]");
    EXPECT_EQ(visual_of<visuals::Fill>(filled).color, (raster::SkinColor{0, 0, 0, 255}));
    const ObjectView outline = view(object(WidgetKind::Rect, {{"filled", "0"}, {"color", "accent"}}, 4, 3));
    EXPECT_EQ(outline.key, "outline|[255, 128, 0, 255]|4x3");
    const raster::RgbaImage frame = pixels_of(visual_of<visuals::Image>(outline).image);
    // Row 1 is the middle of three, so it crosses the one pixel border at x = 0 and x = 3 and is
    // clear between them.
    EXPECT_EQ(pixel_at(frame, 0, 1), (Pixel{255, 128, 0, 255}));
    EXPECT_EQ(pixel_at(frame, 1, 1), CLEAR);
    EXPECT_EQ(pixel_at(frame, 3, 1), (Pixel{255, 128, 0, 255}));

    const ObjectView plain = view(object(WidgetKind::Gradient, {}, 4, 4));
    // The direction defaults to the diagonal from 0, 0 to 1, 1, and the empty place before the
    // size is the missing points text. With no stops the picture is clear.
    EXPECT_EQ(plain.key, "grad|[0, 0, 1, 1]||4x4");
    EXPECT_EQ(pixel_at(pixels_of(visual_of<visuals::Image>(plain).image), 0, 0), CLEAR);
    const ObjectView red = view(object(WidgetKind::Gradient, {{"points", "0=255,0,0"}}, 4, 4));
    // A single stop colours everything, so even the corner farthest from its position is red.
    EXPECT_EQ(pixel_at(pixels_of(visual_of<visuals::Image>(red).image), 3, 3), RED);
}

TEST_F(ObjectViews, TextsUseBitmapFontsOrFamilies) {
    const std::uint32_t digits = object(WidgetKind::Text, {{"font", "Digits"}, {"align", "RIGHT"}});
    record(digits).display_text = "12:05";
    const ObjectView bitmap = view(digits);
    // The font name is found without regard to capitals and enters the key in lower case, followed
    // by the text and the alignment as a number.
    EXPECT_EQ(bitmap.key, "digits|12:05|2");
    const auto& painted = visual_of<visuals::BitmapText>(bitmap);
    // Five characters of 5 pixels plus 1 of spacing give 5 * 6 = 30. An empty text is made 1 wide,
    // not 0, so that there is still a picture.
    EXPECT_EQ(std::tuple(painted.width, painted.height, painted.align), std::tuple(30, 6, TextAlign::Right));
    record(digits).display_text = "";
    EXPECT_EQ(visual_of<visuals::BitmapText>(view(digits)).width, 1);

    // Stands for the font file having been registered; the view looks up the family under the
    // skin's font id.
    caches.skin_fonts["face"] = "Skin Face";
    struct Case {
        engine::ParamList params;
        std::string family;
    };
    // File names of known faces turn into families, with endings such as "bd" or "z" removed, and
    // a name that is not known is passed on just as written. Of two font parameters the later
    // wins. Arial is also what an absent font gives.
    const Case families[] = {
        {{{"font", "ARIAL"}}, "Arial"},
        {{{"font", "arialbd"}}, "Arial"},
        {{{"font", "verdanaz"}}, "Verdana"},
        {{{"font", "cour"}}, "Courier New"},
        {{{"font", "Segoe UI"}}, "Segoe UI"},
        {{{"font", "segoe ui"}}, "segoe ui"},
        {{{"font", "tahoma.ttf"}}, "Arial"},
        {{}, "Arial"},
        {{{"font", "tahoma"}, {"font", "Georgia"}}, "Georgia"},
        {{{"font", "face"}}, "Skin Face"},
        {{{"font", "verdana"}}, "Arial"},  // declared by the skin, not yet registered
    };
    for (const Case& c : families)
        EXPECT_EQ(visual_of<visuals::Text>(view(object(WidgetKind::Text, c.params))).family, c.family);
    // Called directly, the lookup removes a repeated ".ttf" and is strict about capitals.
    EXPECT_EQ(face_for_font_name("tahoma.ttf.ttf"), std::optional<std::string_view>("Tahoma"));
    EXPECT_EQ(face_for_font_name("Tahoma"), std::nullopt);

    struct StyleCase {
        engine::ParamList params;
        float size;
        raster::SkinColor color;
        TextAlign align;
    };
    // Sizes are held between 6 and 64 and an unreadable one gives 14. An unknown colour gives
    // white, and "middle" is no alignment word, so the text stays on the left.
    const StyleCase styles[] = {
        {{{"fontsize", "3"}}, 6, {255, 255, 255, 255}, TextAlign::Left},
        {{{"fontsize", "200"}, {"align", "Center"}}, 64, {255, 255, 255, 255}, TextAlign::Center},
        {{{"fontsize", "big"}, {"color", "nothing"}, {"align", "middle"}}, 14, {255, 255, 255, 255}, TextAlign::Left},
        {{{"color", "accent"}}, 14, {255, 128, 0, 255}, TextAlign::Left},
    };
    for (const StyleCase& c : styles) {
        const auto& text = visual_of<visuals::Text>(view(object(WidgetKind::Text, c.params)));
        EXPECT_EQ(text.size, c.size);
        EXPECT_EQ(text.color, c.color);
        EXPECT_EQ(text.align, c.align);
    }
    const std::uint32_t styled = object(WidgetKind::Text, {{"text", "Hi"}, {"bold", "1"}, {"leftpadding", "2"}});
    // The key carries what changes the look of the text: the words, size, colour, bold flag,
    // family and four paddings with the left one first. A style parameter added later would have
    // to enter it too, or two different looks would share a key.
    EXPECT_EQ(view(styled).key, "t|Hi|14|[255, 255, 255, 255]|true|0|Arial|[2, 0, 0, 0]");
}

TEST_F(ObjectViews, SlidersPlaceTheirThumb) {
    struct Case {
        engine::ParamList params;
        std::int32_t value;
        std::int32_t w;
        std::int32_t h;
        raster::RegionRect thumb;
    };
    // The thumb travels the box less its own length: 128 / 255 * (100 - 14) = 43.17, cut to 43,
    // and it is centred across at (10 - 6) / 2 = 2. In a reversed range 100 is the low end and
    // sits at x = 0. Upright sliders grow upward: 255 is at y = 0 and 0 at 50 - 6 = 44. A missing
    // thumb has no size, so it travels the full 100.
    const Case cases[] = {
        {{{"action", "volume"}, {"thumb", "thumb"}}, 128, 100, 10, {43, 2, 14, 6}},
        {{{"low", "100"}, {"high", "0"}, {"thumb", "thumb"}}, 100, 100, 10, {0, 2, 14, 6}},
        {{{"orientation", "vertical"}, {"thumb", "thumb"}}, 255, 20, 50, {3, 0, 14, 6}},
        {{{"orientation", "vertical"}, {"thumb", "thumb"}}, 0, 20, 50, {3, 44, 14, 6}},
        {{{"thumb", "missing"}}, 128, 100, 10, {50, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::uint32_t id = object(WidgetKind::Slider, c.params, c.w, c.h);
        record(id).position = c.value;
        const auto& slider = visual_of<visuals::Slider>(view(id));
        EXPECT_EQ(slider.thumb_rect, c.thumb);
        EXPECT_FALSE(slider.bar);
    }
    const std::uint32_t barred = object(WidgetKind::Slider, {{"barmiddle", "solid"}, {"thumb", "thumb"}}, 100, 10);
    const ObjectView got = view(barred);
    // Three bar part names, the box, the upright flag, the thumb's name and its rectangle. The
    // thumb's place is part of the key, so moving the slider changes it.
    EXPECT_EQ(got.key, ",solid,|100x10|false|thumb|[0, 2, 14, 6]");
    EXPECT_TRUE(visual_of<visuals::Slider>(got).bar);
    EXPECT_TRUE(visual_of<visuals::Slider>(got).thumb);
    EXPECT_EQ(view(object(WidgetKind::Slider, {}, 100, 10)).key, ",,|100x10|false||[0, 5, 0, 0]");
}

TEST_F(ObjectViews, VisualisersAndHolders) {
    // The reference holds on to the copy that visual_of returns; the temporary view is gone after
    // this line.
    const auto& plain = visual_of<visuals::Vis>(view(object(WidgetKind::Vis, {})));
    // Default band colours run from 255, 80 to 0, 255 in red and green with blue fixed at 40. They
    // are written out because the steps are uneven, for instance 17 and then 18.
    const std::uint8_t reds[] = {255, 238, 221, 204, 187, 169, 153, 135, 118, 101, 84, 67, 50, 33, 16, 0};
    const std::uint8_t greens[] = {80, 91, 103, 115, 126, 138, 150, 161, 173, 185, 196, 208, 220, 231, 243, 255};
    for (std::size_t band = 0; band < 16; ++band)
        EXPECT_EQ(plain.colors[band], (raster::SkinColor{reds[band], greens[band], 40, 255})) << band;
    EXPECT_EQ(plain.colors[16], (raster::SkinColor{150, 150, 150, 255}));
    EXPECT_EQ(plain.colors[17], (raster::SkinColor{255, 255, 255, 255}));

    const auto& coloured = visual_of<visuals::Vis>(view(object(WidgetKind::Vis, {{"colorallbands", "1,2,3"},
                                                                                 {"colorband3", "accent"},
                                                                                 {"colorband5", "nothing"},
                                                                                 {"colorbandpeak", "9,9,9"},
                                                                                 {"colorosc1", ""},
                                                                                 {"colorallosc", "1,1,1"}})));
    // Band names count from 1 and the array from 0, so "colorband3" is colors[2]. A parameter for
    // one band hides the one for all bands even when it cannot be read: "colorband5" falls to its
    // default 187, 126, 40, not to 1, 2, 3.
    EXPECT_EQ(coloured.colors[0], (raster::SkinColor{1, 2, 3, 255}));
    EXPECT_EQ(coloured.colors[2], (raster::SkinColor{255, 128, 0, 255}));
    EXPECT_EQ(coloured.colors[4], (raster::SkinColor{187, 126, 40, 255}));
    // Entry 16 follows the sixteen bands and holds the peak colour; the oscilloscope colours start
    // at 17.
    EXPECT_EQ(coloured.colors[16], (raster::SkinColor{9, 9, 9, 255}));
    EXPECT_EQ(coloured.colors[17], (raster::SkinColor{255, 255, 255, 255}));  // colorosc1 present and empty

    struct HolderCase {
        engine::ParamList params;
        bool playlist;
    };
    // The playlist may be asked for through "hold", "component" or "param", and a component by its
    // short form or its written-out id. Another component, or none, leaves the holder without a
    // visual and with an empty key.
    const HolderCase holders[] = {
        {{{"hold", "@ALL@"}}, true},         {{{"component", "guid:pl"}}, true},
        {{{"param", "Playlist"}}, true},     {{{"component", "{45F3F7C1-A6F3-4EE6-A15E-125E92FC3F8D}"}}, true},
        {{{"component", "guid:ml"}}, false}, {{}, false},
    };
    for (const HolderCase& c : holders) {
        const ObjectView got = view(object(WidgetKind::WindowHolder, c.params));
        EXPECT_EQ(std::holds_alternative<visuals::PlaylistEditor>(got.visual), c.playlist);
        EXPECT_EQ(got.key, c.playlist ? "playlist" : "");
    }
}

// A script can give a tiled layer a new size at every tick, each picture up to 256 MiB: what the caches make
// is held to MAX_MADE_BYTES, the cache's own copies given up first, then the new picture or region refused.
TEST_F(ObjectViews, WhatTheCachesMakeIsHeldToItsBoundWhereverItIsKept) {
    // Created before the first picture, so that it also collects a message logged early on.
    framework::log::Capture logs;
    constexpr std::int32_t W = 8192;
    constexpr std::int32_t H = 2048;  // 64 MiB a picture
    // Makes a new layer on each call. The returned record holds the picture, so dropping the
    // record leaves the cache as its only keeper.
    const auto tiled = [&](std::int32_t h, const char* bitmap = "half") {
        return view(object(WidgetKind::Layer, {{"image", bitmap}, {"tile", "1"}}, W, h));
    };
    const auto has_image = [](const ObjectView& got) { return std::holds_alternative<visuals::Image>(got.visual); };
    // Only in the cache: the cache gives them up, so every new size is made.
    for (std::int32_t k = 0; k < 6; ++k)
        EXPECT_TRUE(has_image(tiled(H - k))) << k;
    // Six pictures of nearly 64 MiB come to about 384 MiB, so without giving up older ones the
    // count would have passed 256 MiB by now.
    EXPECT_LE(caches.made->live.load(), MAX_MADE_BYTES);

    // Held by views, as the objects on screen hold theirs: four fill the bound, the next picture does not
    // fit, nor a smaller one.
    clear_image_cache(caches);
    std::vector<ObjectView> shown;
    // Four different bitmaps at one size, because the same bitmap would be answered from the cache
    // and add no bytes.
    for (const char* bitmap : {"half", "solid", "strip", "thumb"}) {
        shown.push_back(tiled(H, bitmap));
        EXPECT_TRUE(has_image(shown.back())) << bitmap;
    }
    // Exactly 4 * 64 MiB. The equality also shows that the small source bitmaps are not counted,
    // or there would have been no room for the fourth picture.
    EXPECT_EQ(caches.made->live.load(), MAX_MADE_BYTES);
    EXPECT_FALSE(has_image(tiled(H - 20)));
    // One row is just 8192 * 4 bytes, 32 KiB, yet the bound is already met. Emptying the cache
    // frees nothing here, since the records in `shown` hold the same pictures.
    EXPECT_FALSE(has_image(tiled(1)));
    EXPECT_LE(caches.made->live.load(), MAX_MADE_BYTES);
    // A hit region past the bound is not made either: the object is hit on its whole box.
    EXPECT_FALSE(view(object(WidgetKind::Layer, {{"image", "half"}}, 40, 40)).hit_region);

    // Once the views let theirs go, the bytes come back.
    shown.clear();
    // Zero is reached without clearing the cache by hand: it gave up its own copies while trying
    // to make room for the refused pictures.
    EXPECT_EQ(caches.made->live.load(), 0);
    EXPECT_TRUE(has_image(tiled(H - 22)));
    // A box of 41 instead of the refused 40 has its own key, so this region must really be made
    // and cannot be an answer kept from before.
    ASSERT_TRUE(view(object(WidgetKind::Layer, {{"image", "half"}}, 41, 41)).hit_region);

    std::vector<std::string> said;
    for (const auto& record : logs.records_of(VIEWS_LOG_TARGET))
        said.push_back(record.message);
    // Two pictures and a region were refused but one message is logged, the one for the first
    // refusal: 2048 - 20 = 2028 rows.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "wal: a picture of 8192x2028 not made: the skin's drawn pictures would take more than 256 MiB");
}

TEST_F(ObjectViews, TheCachesAreEmptiedPastFourThousandMadeEntries) {
    // Puts entries straight into the map, past the function that checks its size, so a test can
    // start from an exact count.
    const auto fill = [&](std::size_t count) {
        clear_image_cache(caches);
        const auto pixel = to_drawable(solid_image(1, 1, RED));
        for (std::size_t i = 0; i < count; ++i)
            caches.image_cache.emplace("filler" + std::to_string(i), *pixel);
    };
    fill(4000);
    ASSERT_TRUE(cached_outline_image(caches, "outline-a", 2, 2, {1, 2, 3, 4}));
    // The size is checked before inserting and must be above 4000 to empty the cache. At 4000 the
    // new outline is simply added, giving 4001; the next one finds 4001, clears everything and is
    // left alone.
    EXPECT_EQ(caches.image_cache.size(), 4001u);
    ASSERT_TRUE(cached_outline_image(caches, "outline-b", 2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(caches.image_cache.size(), 1u);
    fill(4001);
    for (const char* name : {"up", "down", "hover"})
        EXPECT_TRUE(cached_skin_bitmap(caches, skin, name, std::nullopt));
    // 4001 fillers and three bitmaps. Skin bitmaps are limited by what the skin contains, so they
    // skip the check that painted images go through.
    EXPECT_EQ(caches.image_cache.size(), 4004u);  // bitmaps never empty it
    const auto first = cached_skin_bitmap(caches, skin, "up", std::nullopt);
    EXPECT_EQ(first, cached_skin_bitmap(caches, skin, "up", std::nullopt));  // the same shared image

    // A side of 0 leaves nothing to tile, so the plain bitmap is returned at its own width of 4
    // and stored under its plain name.
    const auto zero = cached_skin_bitmap(caches, skin, "solid", TileSize{0, 20});
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->width(), 4);
    EXPECT_TRUE(caches.image_cache.contains("solid"));  // as it is: no copy for each such size
    EXPECT_FALSE(caches.image_cache.contains("solid|0x20"));
    const std::size_t before = caches.image_cache.size();
    EXPECT_FALSE(cached_skin_bitmap(caches, skin, "missing", std::nullopt));
    // A missing bitmap leaves no entry here, unlike in the region cache, where a missing image is
    // remembered.
    EXPECT_EQ(caches.image_cache.size(), before);
    // A tiled size is one of as many as a script asks for: it empties the cache as a painted image does,
    // and so does a hit region the region cache.
    ASSERT_TRUE(cached_skin_bitmap(caches, skin, "solid", TileSize{6, 6}));
    EXPECT_EQ(caches.image_cache.size(), 1u);
    // Runs to 4000 inclusive and so adds 4001 entries, one past the bound. Null regions count like
    // real ones.
    for (std::int32_t i = 0; i <= 4000; ++i)
        (void)insert_region(caches, "filler" + std::to_string(i), nullptr);
    (void)cached_region(caches, skin, "half|10x11", std::nullopt, "half", 10, 11);
    EXPECT_EQ(caches.region_cache.size(), 1u);

    const auto outline = [&](std::int32_t w, std::int32_t h) {
        return pixels_of(
            *cached_outline_image(caches, "o" + std::to_string(w) + "x" + std::to_string(h), w, h, {1, 1, 1, 255}));
    };
    // 1 × 3 pixels of 4 bytes are 12. An outline of 0 × 0 is raised to one pixel in the outline
    // colour, so there is always an image to draw.
    EXPECT_EQ(outline(1, 3).pixels.size(), 12u);
    EXPECT_EQ(outline(0, 0).pixels, (std::vector<std::uint8_t>{1, 1, 1, 255}));
    const raster::RgbaImage four = outline(4, 3);
    EXPECT_EQ(pixel_at(four, 1, 1), CLEAR);
    EXPECT_EQ(pixel_at(four, 3, 1)[3], 255);
}

TEST_F(ObjectViews, StripFramesAreCutByTheirRecipe) {
    testing::add_bitmap(skin, "tall", testing::coordinate_image(20, 40));
    testing::add_bitmap(skin, "wide", testing::coordinate_image(80, 40));
    struct Case {
        StripRecipe recipe;
        std::int32_t x;
        std::int32_t y;
        std::uint32_t w;
        std::uint32_t h;
    };
    // With no frame size of its own a tall image is cut in rows, index 2 * 10 = y 20, and a wide
    // one in columns, 2 * 20 = x 40. The 10 in the third row asks for rows although the image is
    // wide. -1 counts as not given, and with no sizes at all the whole image is the frame.
    const Case cases[] = {
        {{"tall", 0, 0, 10, 20, 2}, 0, 20, 20, 10},  {{"wide", 0, 0, 40, 20, 2}, 40, 0, 20, 40},
        {{"wide", 10, 0, 40, 20, 1}, 0, 10, 80, 10}, {{"wide", 0, -1, 40, 20, 3}, 60, 0, 20, 40},
        {{"wide", 0, 0, 0, 0, 0}, 0, 0, 80, 40},
    };
    for (const Case& c : cases) {
        const auto frame = strip_frame(skin, c.recipe);
        ASSERT_TRUE(frame);
        EXPECT_EQ(std::pair(frame->width, frame->height), std::pair(c.w, c.h));
        // Compares the cut's first pixel with the expected origin; both images are less than 256
        // on a side, so the coordinates fit a byte.
        EXPECT_EQ(pixel_at(*frame, 0, 0), (Pixel{std::uint8_t(c.x), std::uint8_t(c.y), 0, 255}));
    }
    // Frame 9 would begin at 9 * 20 = 180 in an image 80 wide. That gives an image without width,
    // while a missing bitmap gives no image.
    EXPECT_EQ(strip_frame(skin, {"wide", 0, 0, 40, 20, 9})->width, 0u);
    EXPECT_FALSE(strip_frame(skin, {"missing", 0, 0, 40, 20, 0}));
    // Index times frame height is about 4.6e18, far beyond 32 bits, so the offset must be worked
    // out in a wider type to land past the end and not wrap back into the image.
    const auto huge = strip_frame(
        skin, {"wide", std::numeric_limits<std::int32_t>::max(), 0, 1, 1, std::numeric_limits<std::int32_t>::max()});
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->height, 0u);
}

TEST_F(ObjectViews, HostileSizesGiveNoImageAndNoCrash) {
    constexpr std::int32_t HUGE = std::numeric_limits<std::int32_t>::max();
    const WidgetKind kinds[] = {WidgetKind::Layer,        WidgetKind::Layout, WidgetKind::Grid,
                                WidgetKind::ProgressGrid, WidgetKind::Rect,   WidgetKind::Gradient,
                                WidgetKind::Slider,       WidgetKind::Text,   WidgetKind::AnimatedLayer};
    for (const WidgetKind kind : kinds) {
        // One parameter list serves all the kinds, each picking out the names it knows. The sides
        // differ by one, so width and height are not interchangeable, and their product does not
        // fit 32 bits.
        const std::uint32_t id = object(kind,
                                        {{"image", "half"},
                                         {"background", "half"},
                                         {"tile", "1"},
                                         {"middle", "solid"},
                                         {"filled", "0"},
                                         {"points", "0=1,2,3"},
                                         {"barmiddle", "solid"},
                                         {"font", "digits"},
                                         {"framewidth", "2147483647"}},
                                        HUGE, HUGE - 1);
        // 5000 characters at 6 pixels would make a bitmap text 30000 wide, which is refused; the
        // check at the end of the loop expects no bitmap text.
        record(id).display_text = std::string(5000, 'x');
        record(id).frame = HUGE;
        // Position equal to length means full progress, so the progress grid asks for its entire
        // box.
        engine.last_player.position_ms = 1;
        engine.last_player.length_ms = 1;
        const ObjectView got = view(id);
        // A kind may give no image or a small one, but not one above 8192 * 8192 pixels, which is
        // 256 MiB at 4 bytes each. The product is taken in 64 bits so that the check itself cannot
        // overflow.
        if (const auto* image = std::get_if<visuals::Image>(&got.visual)) {
            EXPECT_LE(std::int64_t(image->image.width()) * image->image.height(), 8192 * 8192) << got.key;
        }
        // The slider keeps its visual and loses only the bar, which would have been painted at the
        // size of the box.
        if (const auto* slider = std::get_if<visuals::Slider>(&got.visual)) {
            EXPECT_FALSE(slider->bar);
        }
        EXPECT_FALSE(std::holds_alternative<visuals::BitmapText>(got.visual));
    }
    // An untiled picture stays at its own 10 × 10, so the region stretched to the box is the part
    // that could grow; at this size none is made.
    const std::uint32_t untiled = object(WidgetKind::Layer, {{"image", "half"}}, HUGE, HUGE);
    EXPECT_FALSE(view(untiled).hit_region);
}

}  // namespace
}  // namespace tolvex::wal::views
