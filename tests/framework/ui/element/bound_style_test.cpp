// Bound styles restyle without rebuilding: a sidebar-like width bound to a flag, theme and appearance
// switches, state blocks and group states, condition blocks, and what each change costs (layout or
// paint only).

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/theme/theme_state.h"
#include "support/test_theme.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

// Mounts small trees once and then changes signals, the theme or element states, checking that the
// same elements take the new look. Resolved styles and rectangles show the result; the frame
// record and counters show what it cost, such as a layout or newly created elements. Signal, theme
// and appearance changes are followed by a settle before the results are read, while a state set
// directly on an element is visible in its style at once. Theme and appearance are set through
// free functions, so tests that depend on them set them first.
std::vector<ElementId> all_ids(Harness& h) {
    std::vector<ElementId> ids;
    ElementStore::current().for_each([&](ElementId id, ElementNode&) { ids.push_back(id); });
    (void)h;
    return ids;
}

TEST(BoundStyle, a_sidebar_width_follows_its_flag_without_rebuilding_anything) {
    Harness h({.width = 1200, .height = 800});
    test_support::install_test_theme();
    auto collapsed = reactive::create_signal(false);
    h.mount([&] {
        return box(style().row().grow(1))
            .child(box(style()
                           .width([=] { return collapsed.get() ? 64 : 236; })
                           .background(token("sidebar", "card"))
                           .border_right(1, token("border")))
                       .test_id("sidebar")
                       .child(box(style().height(52)))
                       .child(text("Home")))
            .child(box(style().grow(1)).test_id("page"));
    });
    const Element sidebar = h.find(by_test_id("sidebar"));
    EXPECT_EQ(h.rect(sidebar).width(), 236);
    // The page starts exactly at 236, so the sidebar's 1 px right border lies inside its width.
    EXPECT_EQ(h.rect(h.find(by_test_id("page"))).left(), 236);
    // The two records complement each other: equal ids show that the same elements are there at
    // the end, and an equal count shows that none was created and dropped on the way.
    const auto ids = all_ids(h);
    const auto created = h.counters().created;

    collapsed.set(true);
    h.settle();
    EXPECT_EQ(h.rect(sidebar).width(), 64);
    EXPECT_EQ(h.rect(h.find(by_test_id("page"))).left(), 64);
    // A width moves its neighbours, so unlike a colour this change has to run the layout.
    EXPECT_TRUE(h.window().last_frame().laid_out);
    collapsed.set(false);
    h.settle();
    EXPECT_EQ(h.rect(sidebar).width(), 236);
    EXPECT_EQ(all_ids(h), ids);
    EXPECT_EQ(h.counters().created, created);
}

TEST(BoundStyle, a_theme_or_appearance_switch_recolours_a_bound_box_without_rebuilding_it) {
    Harness h;
    test_support::install_test_theme();
    // Fixes the starting side of the theme, so the switch to dark below is a real change.
    set_appearance(AppearanceSetting::Light);
    h.mount([] { return box(style().size(100, 50).background(token("card"))).test_id("card"); });
    const Element card = h.find(by_test_id("card"));
    EXPECT_EQ(h.style_of(card).background.hex(), "#ffffffff");
    const auto created = h.counters().created;

    set_appearance(AppearanceSetting::Dark);
    h.settle();
    EXPECT_EQ(h.style_of(card).background.hex(), "#15131dff");
    EXPECT_FALSE(h.window().last_frame().laid_out);  // a colour needs no layout
    // Reads the middle of the 100 by 50 box, to show that the new colour was painted and not just
    // resolved.
    EXPECT_EQ(h.pixel(50, 25), QColor(0x15, 0x13, 0x1d));

    // Changes one colour in a copy of the current theme, so the other tokens keep their values.
    // Dark is still set, so the card takes the second colour of the pair, #445566.
    Theme other = *current_theme_untracked();
    other.set_colour("card", ThemeColor{Rgba::from_rgb(0x112233), Rgba::from_rgb(0x445566)});
    install_theme(other);
    h.settle();
    EXPECT_EQ(h.style_of(card).background.hex(), "#445566ff");
    // Looks the card up afresh: the same id means that the theme switch kept the element.
    EXPECT_EQ(h.find(by_test_id("card")).id(), card.id());
    EXPECT_EQ(h.counters().created, created);
}

TEST(BoundStyle, system_appearance_follows_the_desktop_setting) {
    Harness h;
    test_support::install_test_theme();
    // With System chosen the desktop's setting decides between the two colours; a fixed Light or
    // Dark from an earlier test would hide the switch below.
    set_appearance(AppearanceSetting::System);
    set_system_dark(false);
    h.mount([] { return box(style().size(10, 10).background(token("card"))).test_id("card"); });
    EXPECT_EQ(h.style_of(h.find(by_test_id("card"))).background.hex(), "#ffffffff");
    set_system_dark(true);
    h.settle();
    EXPECT_EQ(h.style_of(h.find(by_test_id("card"))).background.hex(), "#15131dff");
}

TEST(BoundStyle, a_bound_colour_change_repaints_only_its_box_without_layout) {
    Harness h({.width = 400, .height = 400});
    auto lit = reactive::create_signal(false);
    h.mount([&] {
        return box(style().padding(10).gap(10))
            .child(box(style().height(40).background([=] {
                       return lit.get() ? Rgba::from_rgb(0xff0000) : WHITE;
                   })).test_id("row"))
            .child(box(style().height(40).background(Rgba::from_rgb(0x00ff00))));
    });
    // Only the first row's background reads this signal, so the second row has no reason to be
    // painted again.
    lit.set(true);
    h.settle();
    const auto& frame = h.window().last_frame();
    EXPECT_FALSE(frame.laid_out);
    // The 10 px padding puts the row at (10, 10) and leaves 400 − 20 = 380 px of width. The bounds
    // stop at its 40 px height, so neither the gap nor the green row below was repainted.
    EXPECT_EQ(frame.painted_bounds, QRect(10, 10, 380, 40));
    EXPECT_EQ(h.pixel(20, 20), QColor(255, 0, 0));
}

TEST(StateBlocks, later_declarations_win_and_states_apply_while_set) {
    Harness h;
    auto current = reactive::create_signal(false);
    Element row;
    h.mount([&] {
        // The order of the blocks decides: hover overrides the base background, and the condition
        // block overrides hover because it comes after it. Moving hover below the condition would
        // change the result when both hold.
        row = box(style()
                      .size(100, 20)
                      .background(Rgba::from_rgb(0x111111))
                      .hover(style().background(Rgba::from_rgb(0x222222)))
                      .when([=] { return current.get(); }, style().background(Rgba::from_rgb(0x333333)))
                      .disabled(style().opacity(0.45f)));
        return row;
    });
    EXPECT_EQ(h.style_of(row).background.hex(), "#111111ff");
    row.set_state(State::Hover, true);
    EXPECT_EQ(h.style_of(row).background.hex(), "#222222ff");
    current.set(true);
    h.settle();
    EXPECT_EQ(h.style_of(row).background.hex(), "#333333ff");  // declared after hover: wins
    // Ends both the hover and the condition, so the base colour must return: a block lasts only as
    // long as its state.
    row.set_state(State::Hover, false);
    current.set(false);
    h.settle();
    EXPECT_EQ(h.style_of(row).background.hex(), "#111111ff");
    row.set_state(State::Disabled, true);
    EXPECT_FLOAT_EQ(h.style_of(row).opacity, 0.45f);
}

// The overlay starts invisible and shows when its row is hovered, though the overlay itself never
// gets the hover state. The row has to be marked as a group for the overlay's group block to
// follow it.
TEST(StateBlocks, descendants_follow_their_group_hover) {
    Harness h;
    Element row, overlay;
    h.mount([&] {
        overlay = box(style().size(20, 20).opacity(0).group_hover(style().opacity(1)));
        row = box(style().row()).group().child(overlay);
        return row;
    });
    EXPECT_EQ(h.style_of(overlay).opacity, 0);
    row.set_state(State::Hover, true);
    EXPECT_EQ(h.style_of(overlay).opacity, 1);
    overlay.set_state(State::Hover, false);
    row.set_state(State::Hover, false);
    EXPECT_EQ(h.style_of(overlay).opacity, 0);
}

TEST(StateBlocks, utility_classes_style_the_scrollbar_thumb_with_theme_alpha_and_variants) {
    Harness h;
    test_support::install_test_theme();
    set_appearance(AppearanceSetting::Light);
    Element thumb;
    h.mount([&] {
        // Mixes both ways of styling: the height comes from the style object, the width and
        // colours from the class text. The number after the slash is a percentage of the token's
        // alpha, so 25 becomes a factor of 0.25.
        thumb = box(style().height(40)).style("w-full rounded-full bg-foreground/25 hover:bg-foreground/45");
        return box(style().width(10)).child(thumb);
    });
    // The expected colour is built from the light foreground of the test theme, which is why the
    // appearance is set to Light above.
    const Rgba foreground = Rgba::from_rgb(0x16131f);
    EXPECT_EQ(h.style_of(thumb).background, foreground.with_alpha_factor(0.25f));
    // The full-width class takes its size from the parent, which is 10 px wide.
    EXPECT_EQ(h.rect(thumb).width(), 10);
    thumb.set_state(State::Hover, true);
    EXPECT_EQ(h.style_of(thumb).background, foreground.with_alpha_factor(0.45f));
}

// Follows a loop through two frames: the layout reports a size, the observer writes it to a
// signal, and the label that reads the signal changes its text in the next frame.
TEST(LayoutObserver, reports_a_new_size_after_the_layout_and_its_writes_land_in_the_next_frame) {
    Harness h({.width = 500, .height = 300});
    auto width_seen = reactive::create_signal(0.0f);
    auto narrow = reactive::create_signal(false);
    Element label;
    h.mount([&] {
        // The signal starts at 0, so the text begins as "narrow" and turns to "wide" only when the
        // reported 400 arrives.
        label = text([=] { return width_seen.get() > 300 ? std::string("wide") : std::string("narrow"); });
        // The width depends on the flag alone and not on the label, so the new text cannot change
        // the reported width and the updates come to rest.
        return box(style().width([=] { return narrow.get() ? 200 : 400; }))
            .on_layout([=](layout::Size size) { width_seen.set(size.width); })
            .child(label);
    });
    // No settle is needed here: the first layout and the write it causes are already done when the
    // mount returns.
    EXPECT_EQ(width_seen.get_untracked(), 400);
    EXPECT_EQ(ElementStore::current().node(label.id()).text->text(), "wide");
    narrow.set(true);
    h.settle();
    EXPECT_EQ(width_seen.get_untracked(), 200);
    // The new width of 200 is not above 300, so the text has gone back, within the same settle
    // that ran the layout.
    EXPECT_EQ(ElementStore::current().node(label.id()).text->text(), "narrow");
}

}  // namespace
