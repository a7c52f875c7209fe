// The component every later view copies: a card with a bound title and a conditional child, built with
// the one include, checked for layout, no rebuild on a title change, and disposal of its details.

#include "framework/testing/harness.h"
#include "framework/ui/element/ui.h"
#include "support/test_theme.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_role;
using framework::testing::by_test_id;
using framework::testing::by_text;
using framework::testing::Harness;

// The signals are read inside the lambdas and not in the body of this function, so a new title
// reaches the text and the label without the card being built again.
Element track_card(reactive::Signal<std::string> title, reactive::Signal<bool> expanded) {
    return box(style()
                   .padding(16)
                   .gap(8)
                   .width(280)
                   .radius(RadiusValue::theme("radius-lg", 18))
                   .background(token("card"))
                   .border(1, token("border"))
                   .shadow_preset("md")
                   .hover(style().background(token("accent"))))
        .test_id("card")
        .role(Role::Button)
        .label([title] { return "Play " + title.get(); })
        .child(text([title] {
                   return title.get();
               }).style(style().font_size(15).font_weight(600).one_line().colour(token("foreground"))))
        .child(
            show_when([expanded] { return expanded.get(); },
                      [] { return text("午夜之城").style(style().font_size(13).colour(token("muted-foreground"))); }));
}

TEST(CardExample, binds_its_title_and_builds_its_details_only_while_expanded) {
    Harness h({.width = 400, .height = 200});
    test_support::install_test_theme();
    auto title = reactive::create_signal(std::string("Midnight City"));
    auto expanded = reactive::create_signal(false);
    h.mount([&] { return box(style().padding(20)).child(track_card(title, expanded)); });

    const Element card = h.find(by_test_id("card"));
    // The width is the outer one: 280 already holds the 16 of padding and the border of 1. The
    // window leaves 400 - 2 * 20 = 360, so the card isn't squeezed.
    EXPECT_EQ(h.rect(card).width(), 280);
    const double closed_height = h.rect(card).height();
    EXPECT_EQ(h.find(by_role(Role::Button)).id(), card.id());
    // Taken after the mount, so that any element made by the title change below would show as a
    // difference.
    const auto created = h.counters().created;

    title.set("Outro");
    h.settle();
    EXPECT_TRUE(h.find_first(by_text("Outro")).has_value());
    // The label is computed from the same signal as the text, so one set has to reach both.
    EXPECT_EQ(ElementStore::current().node(card.id()).accessibility.label, "Play Outro");
    EXPECT_EQ(h.counters().created, created);

    expanded.set(true);
    h.settle();
    EXPECT_GT(h.rect(card).height(), closed_height);
    // The Chinese line is drawn: dark pixels appear where it lies.
    const QRectF details = h.rect(h.find(by_text("午夜之城")));
    // Finding the text in the tree doesn't prove its glyphs were drawn, so pixels with a lightness
    // below 200 are counted; asking for more than 40 keeps a few stray ones from passing.
    int inked = 0;
    for (int x = int(details.left()); x < int(details.right()); ++x)
        for (int y = int(details.top()); y < int(details.bottom()); ++y)
            inked += h.pixel(x, y).lightness() < 200 ? 1 : 0;
    EXPECT_GT(inked, 40);

    expanded.set(false);
    h.settle();
    EXPECT_FALSE(h.find_first(by_text("午夜之城")).has_value());
    // Exact equality also shows that the hidden child gives back its gap of 8, not just the height
    // of its line.
    EXPECT_EQ(h.rect(card).height(), closed_height);
}

}  // namespace
