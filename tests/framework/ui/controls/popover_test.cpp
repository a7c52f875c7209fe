// Popover: opens below its trigger, centred, 6 px away, kept 8 px inside the window; the focus goes to
// its first control and Tab stays inside; a two-way open state; Escape and an outside press close it.

#include "framework/ui/controls/popover.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/text_input/text_input.h"
#include "framework/ui/theme/theme_state.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

TEST(Popover, opens_below_its_trigger_with_the_focus_on_its_first_control_and_keeps_tab_inside) {
    Harness h({.width = 400, .height = 300});
    auto open = reactive::create_signal(false);
    std::vector<bool> reported;
    h.mount([&] {
        Popover p = popover({.popup_style = style().width(200).padding(8).gap(4),
                             .open = open,
                             .on_open_change = [&](bool now) { reported.push_back(now); }});
        p.trigger(box(style().size(40, 20)).test_id("save"))
            .child(box(style().size(80, 20)).focusable(true).test_id("first"))
            .child(box(style().size(80, 20)).focusable(true).test_id("second"));
        // Near the right edge: the centred panel slides left to keep the margin.
        return box(style().size(400, 300).padding_left(340).padding_top(20).align_items(layout::Align::FlexStart))
            .child(p.element());
    });
    const Element save = h.find(by_test_id("save"));
    h.press(save);
    EXPECT_TRUE(open.get_untracked());
    EXPECT_EQ(reported, std::vector<bool>{true});
    const QRectF panel = h.rect(h.find(by_test_id("popover")));
    EXPECT_EQ(panel.top(), h.rect(save).bottom() + 6);
    EXPECT_EQ(panel.right(), 400 - 8);
    EXPECT_EQ(h.focused(), h.find(by_test_id("first")));
    h.tab();
    h.tab();
    EXPECT_EQ(h.focused(), h.find(by_test_id("first")));

    h.press(QPointF(10, 280));
    EXPECT_FALSE(open.get_untracked());
    EXPECT_FALSE(h.find_first(by_test_id("popover")).has_value());
    EXPECT_EQ(h.focused(), save);

    open.set(true);  // the caller opens it
    h.settle();
    EXPECT_TRUE(h.find_first(by_test_id("popover")).has_value());
    h.key("escape");
    EXPECT_FALSE(open.get_untracked());
    EXPECT_EQ(reported, (std::vector<bool>{true, false, false}));
}

// Texts that name no colour take the theme's: the window's "foreground", a panel's "popover-foreground";
// before any theme, black as ever.
TEST(Popover, texts_in_the_window_and_in_its_panel_take_the_themes_colours) {
    Harness h({.width = 400, .height = 300});
    Element plain;
    h.mount([&] {
        Popover p = popover({.popup_style = style().width(200).padding(8)});
        p.trigger(box(style().size(40, 20)).test_id("open")).child(text("in the panel").test_id("panel-text"));
        return box().child(plain = text("on the window")).child(p.element());
    });
    h.press(h.find(by_test_id("open")));
    const auto colour = [&](Element e) { return h.style_of(e).colour.hex(); };
    EXPECT_EQ(colour(plain), "#000000ff");
    EXPECT_EQ(colour(h.find(by_test_id("panel-text"))), "#000000ff");

    Theme theme;
    theme.set_colour("foreground", ThemeColor{Rgba::from_rgb(0x111111), Rgba::from_rgb(0xeeeeee)});
    theme.set_colour("popover-foreground", ThemeColor{Rgba::from_rgb(0x222222), Rgba::from_rgb(0xdddddd)});
    install_theme(theme);
    set_appearance(AppearanceSetting::Dark);
    h.settle();
    EXPECT_EQ(colour(plain), "#eeeeeeff");
    EXPECT_EQ(colour(h.find(by_test_id("panel-text"))), "#ddddddff");
    set_appearance(AppearanceSetting::System);
}

TEST(Popover, a_text_field_in_its_panel_leaves_the_window_with_the_panel) {
    // The panel's content is kept across openings: while it is closed, its field's editor widget must not
    // stay on the window where the panel last stood.
    Harness h({.width = 400, .height = 300});
    auto text = reactive::create_signal(std::string("#0EA5E9"));
    h.mount([&] {
        Popover p = popover({.popup_style = style().width(200).padding(8),
                             .starting_style = style().opacity(0).scale(0.96f),
                             .ending_style = style().opacity(0).scale(0.98f)});
        p.trigger(box(style().size(40, 20)).test_id("open"))
            .child(text_input({.value = text}, style().height(30)).test_id("field"));
        return box(style().size(400, 300).padding(20).align_items(layout::Align::FlexStart)).child(p.element());
    });
    for (const char* closing : {"escape", "outside"}) {
        h.press(h.find(by_test_id("open")));
        h.advance(std::chrono::milliseconds(500));
        const Element field = h.find(by_test_id("field"));
        QLineEdit* editor = text_input_editor(field);
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->isHidden()) << closing;
        h.focus(field);
        if (std::string(closing) == "escape")
            h.key("escape");
        else
            h.press(QPointF(380, 280));
        h.advance(std::chrono::milliseconds(500));
        EXPECT_FALSE(h.find_first(by_test_id("popover")).has_value()) << closing;
        EXPECT_TRUE(editor->isHidden()) << closing;
    }
}

}  // namespace
