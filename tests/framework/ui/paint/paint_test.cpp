// Painting through the harness, checked on pixels: pills, gradients, borders, shadows, opacity groups,
// text cut with an ellipsis, SVG icons in the inherited text colour, z order and scroll clipping, and a
// small card written as a PNG to look at.

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/hit_test.h"
#include "framework/ui/image/svg_icon.h"
#include "support/test_theme.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

// Each test mounts a small tree in a Harness window and reads the result back, mostly as single
// pixels, and in places as text lines, hit tests or a whole image. Many trees go through
// white_root(), which puts the child at (10, 10) on white, so the coordinates in those tests are
// the child's own plus 10. The sample points lie clear of antialiased edges where an exact colour
// is asked for; blended colours get limits or a tolerance. After a signal or scroll offset
// changes, h.settle() has to run before the next pixel is read.
constexpr Rgba RED = Rgba::from_rgb(0xff0000);
constexpr Rgba BLUE = Rgba::from_rgb(0x0000ff);

// A 24 × 24 icon in the template's form: stroked and filled with currentColor.
constexpr const char* SQUARE_ICON =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<rect x="4" y="4" width="16" height="16" rx="2" fill="currentColor" stroke="none"/></svg>)";

// Fills the window with white, so a pixel the child leaves alone reads as pure white. Changing the
// padding would shift the sample points of the tests that use it.
Element white_root(Element child) {
    return box(style().grow(1).background(WHITE).padding(10)).child(child);
}

TEST(Paint, a_9999_radius_draws_a_pill) {
    Harness h({.width = 220, .height = 60});
    h.mount([] { return white_root(box(style().size(200, 40).radius(PILL_RADIUS).background(RED))); });
    // The box is at (10, 10); its ends are half circles of radius 20.
    EXPECT_EQ(h.pixel(110, 30), QColor(255, 0, 0));     // middle
    EXPECT_EQ(h.pixel(12, 30), QColor(255, 0, 0));      // left end, on the centre line
    // The left cap is centred on (30, 30). The middle of this pixel is 17.5 px from it on both
    // axes, about 24.7 px away and so outside the radius of 20.
    EXPECT_EQ(h.pixel(12, 12), QColor(255, 255, 255));  // the corner a square box would fill
    EXPECT_EQ(h.pixel(208, 12), QColor(255, 255, 255));
    EXPECT_EQ(h.pixel(30, 11), QColor(255, 0, 0));      // where the cap meets the straight top
    EXPECT_EQ(h.pixel(16, 16).red(), 255);              // inside the left half circle
    EXPECT_EQ(h.pixel(15, 14), QColor(255, 255, 255));  // outside it
}

TEST(Paint, a_top_only_radius_rounds_the_two_top_corners) {
    Harness h({.width = 120, .height = 120});
    h.mount([] { return white_root(box(style().size(100, 100).radius_top(24).background(RED))); });
    // The top left arc is centred on (34, 34), and this pixel lies about 30 px from it, beyond the
    // radius of 24. The two bottom samples lie as far into their corners and would be white too if
    // those were rounded.
    EXPECT_EQ(h.pixel(12, 12), QColor(255, 255, 255));
    EXPECT_EQ(h.pixel(107, 12), QColor(255, 255, 255));
    EXPECT_EQ(h.pixel(11, 108), QColor(255, 0, 0));
    EXPECT_EQ(h.pixel(108, 108), QColor(255, 0, 0));
}

TEST(Paint, a_gradient_runs_along_its_angle_and_a_border_side_takes_its_colour) {
    Harness h({.width = 120, .height = 60});
    h.mount([] {
        LinearGradient gradient{GradientDirection::angle(90), {{RED, std::nullopt}, {BLUE, std::nullopt}}};
        return white_root(box(style().size(100, 40).gradient(gradient).border_right(4, Rgba::from_rgb(0x00ff00))));
    });
    // The box spans x 10 to 110 and its right border takes 106 to 110, so 104 is still gradient
    // and 108 is border. Neither sample is at the very end of the ramp: 1.5 px into 100 already
    // mixes in about 4 of 255 blue, hence limits instead of exact colours.
    const QColor left = h.pixel(11, 30), right = h.pixel(104, 30);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.blue(), 15);
    EXPECT_GT(right.blue(), 230);
    EXPECT_EQ(h.pixel(108, 30), QColor(0, 255, 0));
}

TEST(Paint, a_shadow_darkens_below_the_box_and_not_under_it) {
    Harness h({.width = 200, .height = 200});
    h.mount([] {
        return box(style().grow(1).background(WHITE).center())
            .child(box(style().size(100, 60).radius(12).background(WHITE).shadow_preset("xl")));
    });
    // The box spans y 70..130; the "xl" shadow falls 20 px down.
    EXPECT_EQ(h.pixel(100, 100), QColor(255, 255, 255));
    // Box and page are both white, so only the shadow can darken this point, 8 px below the box.
    // The sample 40 px above the box must stay untouched.
    EXPECT_LT(h.pixel(100, 138).red(), 250);
    EXPECT_EQ(h.pixel(100, 30), QColor(255, 255, 255));
}

// A tall rounded panel that clips what it holds is painted in bands of rows; between its corners a band
// clips and fills it as a rectangle when its edges fall on whole pixels. Every band adds up to the panel
// drawn whole in one pass, at whole and at fractional places and at a fractional device scale.
TEST(Paint, a_rounded_clipping_panel_painted_in_bands_matches_it_drawn_whole) {
    // The pairs cover both kinds of edge: left 20 falls on a whole device pixel at either scale
    // (20 and 25), while 20.3 does at neither (20.3 and 25.375).
    for (const double scale : {1.0, 1.25}) {
        for (const float left : {20.0f, 20.3f}) {
            Harness h({.width = 240, .height = 400, .scale = scale});
            h.mount([left] {
                // The glow is translucent, so a row painted by two bands would get it twice and
                // differ from the single pass. An opaque fill would hide such an overlap.
                Element glow = box(style().absolute().inset(0).gradient(LinearGradient{
                    GradientDirection::to(1, 1), {{Rgba{1, 0, 0, 0.6f}, std::nullopt}, {Rgba{0, 0, 1, 0.2f}, std::nullopt}}}));
                Element panel = box(style()
                                        .absolute()
                                        .left(left)
                                        .top(16)
                                        .width(180)
                                        .height(340)
                                        .radius(24)
                                        .overflow_hidden()
                                        .background(Rgba{0, 0, 0, 1}))
                                    .child(glow);
                return box(style().grow(1).background(Rgba::from_rgb(0x3366aa))).child(panel);
            });
            // The left side is the image the window painted for its frame, the right side a fresh
            // rendering at the same scale; they must agree in every pixel, with no tolerance.
            EXPECT_EQ(h.window().surface(), h.window().render(scale)) << "scale " << scale << ", left " << left;
        }
    }
}

TEST(Paint, an_opacity_group_blends_its_subtree_once) {
    Harness h({.width = 60, .height = 60});
    h.mount([] {
        return white_root(
            box(style().size(40, 40).opacity(0.5f).background(BLUE)).child(box(style().size(40, 40).background(RED))));
    });
    // As a group: half red over white, the blue beneath it hidden by the red.
    const QColor mixed = h.pixel(30, 30);
    // Blending the two boxes one by one would give a different colour: half blue over white is
    // (128, 128, 255), and half red over that about (191, 64, 128). A red of 255 is only reached
    // when the subtree is flattened first.
    EXPECT_NEAR(mixed.red(), 255, 2);
    EXPECT_NEAR(mixed.green(), 128, 2);
    EXPECT_NEAR(mixed.blue(), 128, 2);
}

TEST(Paint, a_long_one_line_text_ends_in_an_ellipsis_within_its_box) {
    Harness h({.width = 300, .height = 60});
    Element title;
    h.mount([&] {
        title = text("A very long track title that never fits in the row").style(style().one_line().font_size(14));
        return white_root(box(style().width(120)).child(title));
    });
    const QRectF rect = h.rect(title);
    EXPECT_EQ(rect.width(), 120);
    // Reads the laid-out text from the element's node, because pixels alone cannot tell an
    // ellipsis from a cut letter.
    auto& block = *ElementStore::current().node(title.id()).text;
    // Asks for the lines at the width the layout gave the element, so the answer matches what is
    // painted.
    const auto lines = block.visible_lines(float(rect.width()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("\u2026")) << lines[0];
    EXPECT_TRUE(block.is_cut_at(float(rect.width())));
    // Nothing is drawn past the box.
    for (int x = 131; x < 300; ++x)
        ASSERT_EQ(h.pixel(x, 20), QColor(255, 255, 255)) << x;
}

TEST(Paint, a_line_clamp_keeps_two_lines_and_cuts_the_second) {
    Harness h({.width = 300, .height = 200});
    Element body;
    h.mount([&] {
        body = text("one two three four five six seven eight nine ten eleven twelve thirteen fourteen")
                   .style(style().line_clamp(2).font_size(14));
        return white_root(box(style().width(120)).child(body));
    });
    const auto lines = ElementStore::current().node(body.id()).text->visible_lines(120);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].ends_with("\u2026"));
    // Separates two lines from three: three would stay below 45 px only at less than 15 px a line,
    // while two have up to 22.5 px each.
    EXPECT_LT(h.rect(body).height(), 45);
}

TEST(Paint, an_svg_icon_takes_the_inherited_text_colour) {
    Harness h({.width = 60, .height = 60});
    auto colour = reactive::create_signal(RED);
    h.mount([&] {
        // The colour is set on the parent and read from the signal in a closure, so the icon gets
        // it by inheritance, and setting the signal recolours it without a new mount.
        return white_root(box(style().colour([=] {
                              return colour.get();
                          })).child(svg(SQUARE_ICON).style(style().size(24, 24).shrink(0))));
    });
    // The filled square spans 4..20 of the 24 units; the icon sits at (10, 10).
    EXPECT_EQ(h.pixel(22, 22), QColor(255, 0, 0));
    colour.set(BLUE);
    h.settle();
    EXPECT_EQ(h.pixel(22, 22), QColor(0, 0, 255));
    // This is unit (1, 1) of the icon: inside its 24 px box but outside the square, so it must
    // show the page.
    EXPECT_EQ(h.pixel(11, 11), QColor(255, 255, 255));
}

TEST(Paint, an_svg_document_is_parsed_once_for_many_icons) {
    Harness h({.width = 300, .height = 60});
    const auto before = SvgIcon::parse_count();
    std::string icon(SQUARE_ICON);
    // The trailing space makes this text differ from SQUARE_ICON, which another test in the same
    // process may have parsed already. With the same text the count might not rise at all, and the
    // + 1 below would fail.
    icon += ' ';
    h.mount([icon] {
        auto row = box(style().row());
        for (int i = 0; i < 10; ++i)
            row.child(svg(icon).style(style().size(20, 20)));
        return row;
    });
    EXPECT_EQ(SvgIcon::parse_count(), before + 1);
}

TEST(Paint, z_index_paints_a_later_sibling_below_and_hit_testing_agrees) {
    Harness h({.width = 100, .height = 100});
    Element lifted, plain;
    h.mount([&] {
        lifted = box(style().size(50, 50).background(RED).z_index(10)).test_id("lifted");
        // The negative margin pulls this box up to y 25..75, over the lower half of the first one
        // at 0..50. As the later sibling it would cover that half if both had the same z-index.
        plain = box(style().size(50, 50).margin_top(-25).background(BLUE));
        return box(style().grow(1).background(WHITE)).child(lifted).child(plain);
    });
    EXPECT_EQ(h.pixel(25, 40), QColor(255, 0, 0));
    // y 40 is in the overlap, where the higher z-index decides, and y 60 is covered by the later
    // box alone. Hit testing has to follow the paint order, or a press would reach an element
    // hidden under another.
    EXPECT_EQ(hit_test(ElementStore::current(), h.window().root().id(), {25, 40}), lifted.id());
    EXPECT_EQ(hit_test(ElementStore::current(), h.window().root().id(), {25, 60}), plain.id());
}

TEST(Paint, pointer_events_none_and_box_none_let_hits_through) {
    Harness h({.width = 100, .height = 100});
    Element base, overlay, inner;
    h.mount([&] {
        base = box(style().size(100, 100));
        inner = box(style().size(20, 20));
        // The overlay covers the whole base. BoxNone takes the overlay itself out of hit testing
        // but not its child, so (50, 50) falls through to base while (10, 10) still finds inner.
        overlay = box(style().absolute().inset(0).pointer_events(PointerEvents::BoxNone)).child(inner);
        return box(style().grow(1)).child(base).child(overlay);
    });
    auto& store = ElementStore::current();
    const ElementId root = h.window().root().id();
    EXPECT_EQ(hit_test(store, root, {50, 50}), base.id());
    EXPECT_EQ(hit_test(store, root, {10, 10}), inner.id());
}

TEST(Paint, a_scroll_offset_moves_children_and_clips_them_without_a_layout) {
    Harness h({.width = 100, .height = 100});
    Element scroller;
    h.mount([&] {
        scroller = scroll_view(style().size(100, 50));
        // shrink(0) keeps both rows at 50 px. Left to shrink they could be squeezed into the 50 px
        // view, and there would be nothing to scroll.
        scroller.child(box(style().height(50).shrink(0).background(RED)))
            .child(box(style().height(50).shrink(0).background(BLUE)));
        return box(style().grow(1).background(WHITE)).child(scroller);
    });
    EXPECT_EQ(h.pixel(50, 25), QColor(255, 0, 0));
    EXPECT_EQ(h.pixel(50, 75), QColor(255, 255, 255));  // the blue row is clipped away
    set_scroll_offset(scroller.id(), {0, 50});
    h.settle();
    // Scrolling must only repaint: the frame after the new offset may not run a layout.
    EXPECT_FALSE(h.window().last_frame().laid_out);
    EXPECT_EQ(h.pixel(50, 25), QColor(0, 0, 255));
    // The content is 100 px high in a 50 px view, so the offset stops at 50. Unclamped, 500 would
    // move both rows out of view and the sample would be white.
    set_scroll_offset(scroller.id(), {0, 500});  // clamped to what there is to scroll
    h.settle();
    EXPECT_EQ(h.pixel(50, 25), QColor(0, 0, 255));
}

TEST(Paint, a_small_card_renders_to_a_png) {
    Harness h({.width = 360, .height = 240});
    // The theme and the appearance are set before the mount, since the tree names its colours and
    // its radius by token.
    test_support::install_test_theme();
    set_appearance(AppearanceSetting::Light);
    h.mount([] {
        LinearGradient brand{GradientDirection::to(1, 1),
                             {{token("brand-from"), std::nullopt},
                              {token("brand-via"), std::nullopt},
                              {token("brand-to"), std::nullopt}}};
        // The artwork's text colour is what the icon draws with, as its SVG uses currentColor.
        auto artwork = box(style().size(56, 56).radius(12).gradient(brand).center().colour(WHITE))
                           .child(svg(SQUARE_ICON).style(style().size(28, 28)));
        // A zero basis and minimum width let this column become narrower than its long title, so
        // the title is cut. The card leaves it about 198 px at most: 300 less 32 of padding, 56 of
        // artwork and 14 of gap.
        auto lines =
            box(style().grow(1).shrink(1).basis(0).min_width(0).gap(4))
                .child(text("Midnight City — a very long title indeed")
                           .style(style().font_size(15).font_weight(600).one_line().colour(token("foreground"))))
                .child(text("午夜之城 · 电子音乐").style(style().font_size(13).colour(token("muted-foreground"))));
        auto card = box(style()
                            .row()
                            .items_center()
                            .gap(14)
                            .padding(16)
                            .width(300)
                            .radius(RadiusValue::theme("radius-lg", 18))
                            .background(token("card"))
                            .border(1, token("border"))
                            .shadow_preset("lg"))
                        .test_id("card")
                        .child(artwork)
                        .child(lines);
        return box(style().grow(1).center().background(token("background"))).child(card);
    });
    const auto path = framework::testing::test_output_folder() / "ui" / "card.png";
    ASSERT_TRUE(h.save_png(path, 2.0)) << path;
    const QRectF card = h.rect(h.find(by_test_id("card")));
    EXPECT_EQ(card.width(), 300);
    // Inside the card is white; outside its rounded corner is the page background.
    EXPECT_EQ(h.pixel(card.center().x(), card.bottom() - 4), QColor(255, 255, 255));
    EXPECT_EQ(h.pixel(card.left() + 1, card.top() + 1), QColor(0xf7, 0xf6, 0xfb));
}

}  // namespace
