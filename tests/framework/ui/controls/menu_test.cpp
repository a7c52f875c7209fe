// Menu: a press on the trigger opens the panel beside it in the overlay layer; Escape and a press
// outside close it before the page sees them; choosing an item runs it, closes the menu and gives the
// focus back to the trigger; the arrows, Home and End move among the items (wrapping, skipping disabled
// ones and separators); entries built per opening are dropped after it; the closing panel stays in its
// ending style for its transition and takes no input.

#include "framework/ui/controls/menu.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/controls/component_slots.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/style_transitions.h"
#include "framework/ui/input/events.h"
#include "framework/ui/keys/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_role;
using framework::testing::by_test_id;
using framework::testing::Harness;
using namespace std::chrono_literals;

// A page holding a row menu: trigger "dots" at (100, 100), 40×20; items "next", "later", a disabled
// "off", and "remove" after a separator. The page counts its presses and its "escape" binding.
struct MenuPage {
    int page_presses = 0;
    int page_escapes = 0;
    std::vector<std::string> chosen;
    // Set by build(), so it may be dereferenced only after mounting. It is a handle to the mounted
    // menu, not a separate one: giving it a new trigger changes what is on the page.
    std::optional<Menu> row_menu;

    Element build(MenuProps props = {}) {
        // Bound at page level, so the count stays put while an open menu takes Escape and rises
        // once the menu has let go of the key.
        on_key("escape", [this] { ++page_escapes; });
        Menu m = menu(std::move(props));
        // The name is captured by value because the action runs long after build() has returned.
        auto item = [this](std::string name) {
            return menu_item([this, name] { chosen.push_back(name); })
                .test_id(name)
                .style(style().height(24))
                .child(text(name));
        };
        m.trigger(box(style().size(40, 20)).test_id("dots"))
            .child(item("next"))
            .child(item("later"))
            .child(item("off").disabled(true))
            .child(menu_separator())
            .child(item("remove"));
        row_menu = m;
        // The padding places the trigger at (100, 100), and FlexStart keeps the row from
        // stretching its child to the page's height. Positions in the tests rest on both.
        return box(style().size(800, 600).padding(100).align_items(layout::Align::FlexStart))
            .test_id("page")
            .on<PressEvent>([this](const PressEvent&) { ++page_presses; })
            .child(m.element());
    }
};

// Looks for the panel in the element tree, so a closed menu whose panel is still fading out counts
// as open here. Menu::is_open() asks the menu itself.
bool is_open(Harness& h) {
    return h.find_first(by_test_id("menu")).has_value();
}

TEST(Menu, a_press_on_the_trigger_opens_the_panel_below_it_at_the_offset) {
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build({.offset = 4, .popup_style = style().width(160)}); });
    const Element dots = h.find(by_test_id("dots"));
    EXPECT_FALSE(is_open(h));
    h.press(dots);
    ASSERT_TRUE(is_open(h));
    const QRectF trigger = h.rect(dots);
    const QRectF panel = h.rect(h.find(by_test_id("menu")));
    // The trigger spans y 100 to 120, so the panel starts at 124. Both are centred on x 120, which
    // puts the 160 wide panel between x 40 and 200.
    EXPECT_EQ(panel.top(), trigger.bottom() + 4);
    EXPECT_EQ(panel.center().x(), trigger.center().x());
    EXPECT_EQ(panel.width(), 160);
    // Comparing with a filled optional also requires the trigger to state that it can expand. An
    // unset value fails here, and after closing too, where false is expected.
    EXPECT_EQ(ElementStore::current().node(dots.id()).accessibility.expanded, std::optional(true));
    EXPECT_EQ(page.page_presses, 0);
    // The separator is drawn but is no item.
    EXPECT_EQ(h.find_all(by_role(Role::MenuItem)).size(), 4u);
    EXPECT_TRUE(h.find_first(by_test_id("menu-separator")).has_value());

    h.press(dots);  // a second press on the trigger closes it
    EXPECT_FALSE(is_open(h));
    EXPECT_EQ(ElementStore::current().node(dots.id()).accessibility.expanded, std::optional(false));
}

TEST(Menu, escape_closes_the_open_menu_and_not_the_pages_escape_binding) {
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build(); });
    h.press(h.find(by_test_id("dots")));
    // Stops here if the menu never opened, since Escape would then go to the page and the counts
    // below would mislead.
    ASSERT_TRUE(is_open(h));
    h.key("escape");
    EXPECT_FALSE(is_open(h));
    EXPECT_EQ(page.page_escapes, 0);
    // With the menu gone, Escape is the page's again.
    h.key("escape");
    EXPECT_EQ(page.page_escapes, 1);
}

TEST(Menu, a_press_outside_closes_it_without_reaching_the_page) {
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build(); });
    h.press(h.find(by_test_id("dots")));
    // The point lies inside the 800 by 600 page but far from the panel near the top left, so the
    // page would count the press if it got through.
    h.press(QPointF(700, 500));
    EXPECT_FALSE(is_open(h));
    EXPECT_EQ(page.page_presses, 0);
    // The next press reaches the page.
    h.press(QPointF(700, 500));
    EXPECT_EQ(page.page_presses, 1);
}

TEST(Menu, the_page_keeps_its_bindings_once_a_menu_closed_by_choosing) {
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build(); });
    const Element dots = h.find(by_test_id("dots"));
    h.press(dots);
    h.press(h.find(by_test_id("later")));
    EXPECT_EQ(page.chosen, std::vector<std::string>{"later"});
    EXPECT_FALSE(is_open(h));
    EXPECT_EQ(h.focused(), dots);
    EXPECT_FALSE(page.row_menu->is_open());
    // Choosing is another way to close than Escape, so this checks that the menu gave up its key
    // binding on that path as well.
    h.key("escape");
    EXPECT_EQ(page.page_escapes, 1);
}

TEST(Menu, a_disabled_item_runs_nothing_and_keeps_the_menu_open) {
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build(); });
    h.press(h.find(by_test_id("dots")));
    // The press lands inside the panel, so it must count neither as a choice nor as a press
    // outside.
    h.press(h.find(by_test_id("off")));
    EXPECT_TRUE(page.chosen.empty());
    EXPECT_TRUE(is_open(h));
}

// One row of the navigation table: the keys are pressed in order, and `focused` is the test id of
// the item that must hold the focus afterwards.
struct NavigationCase {
    const char* name;
    std::vector<std::string> keys;  // the first one opens the menu from the focused trigger
    const char* focused;
};

// The items in order are next, later, off (disabled), a separator and remove. Three presses of
// arrowdown therefore open on next, move to later and land on remove, passing over two entries.
const NavigationCase NAVIGATION_CASES[] = {
    {"arrowdown_opens_on_the_first_item", {"arrowdown"}, "next"},
    {"arrowup_opens_on_the_last_item", {"arrowup"}, "remove"},
    {"enter_opens_on_the_first_item", {"enter"}, "next"},
    {"arrowdown_moves_to_the_next_item", {"arrowdown", "arrowdown"}, "later"},
    {"the_arrows_skip_a_disabled_item_and_the_separator", {"arrowdown", "arrowdown", "arrowdown"}, "remove"},
    {"arrowdown_wraps_from_the_last_to_the_first", {"arrowup", "arrowdown"}, "next"},
    {"arrowup_wraps_from_the_first_to_the_last", {"arrowdown", "arrowup"}, "remove"},
    {"end_goes_to_the_last", {"arrowdown", "end"}, "remove"},
    {"home_goes_to_the_first", {"arrowup", "home"}, "next"},
};

class MenuNavigation : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(MenuNavigation, moves_the_focus_among_the_items) {
    const NavigationCase& row = GetParam();
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build(); });
    // Focused rather than pressed: a press would open the menu itself, and the first key would
    // then move among the items instead of opening.
    h.focus(h.find(by_test_id("dots")));
    for (const std::string& key : row.keys)
        h.key(key);
    ASSERT_TRUE(is_open(h));
    EXPECT_EQ(h.focused(), h.find(by_test_id(row.focused)));
}

// GoogleTest builds the test names from these strings, so each must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Menu, MenuNavigation, ::testing::ValuesIn(NAVIGATION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Menu, enter_on_a_focused_item_chooses_it_and_the_focus_returns_to_the_trigger) {
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build(); });
    const Element dots = h.find(by_test_id("dots"));
    h.focus(dots);
    h.key("arrowdown");
    // The first arrowdown opened the menu on next; this one moves to later, which Enter then
    // chooses.
    h.key("arrowdown");
    h.key("enter");
    EXPECT_EQ(page.chosen, std::vector<std::string>{"later"});
    EXPECT_FALSE(is_open(h));
    EXPECT_EQ(h.focused(), dots);
}

TEST(Menu, entries_built_per_opening_are_dropped_after_it_and_kept_entries_stay) {
    Harness h;
    int builds = 0;
    auto extra = reactive::create_signal(std::string("Playlist A"));
    std::optional<Menu> kept;
    h.mount([&] {
        Menu m = menu();
        // The item given to child() is made once with the menu, while the content() callback runs
        // at each opening and its entries last only until the menu closes.
        m.trigger(box(style().size(40, 20)).test_id("dots")).child(menu_item({}).test_id("kept")).content([&] {
            ++builds;
            return Built(menu_item({}).test_id("built").child(text(extra.get_untracked())));
        });
        kept = m;
        return box().child(m.element());
    });
    const Element dots = h.find(by_test_id("dots"));
    h.press(dots);
    const Element kept_item = h.find(by_test_id("kept"));
    EXPECT_TRUE(h.find_first(by_test_id("built")).has_value());
    h.key("escape");
    EXPECT_FALSE(h.find_first(by_test_id("built")).has_value());
    h.press(dots);
    // One build per opening: the second opening did not reuse the entry built for the first.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(h.find(by_test_id("kept")), kept_item);  // the same element across openings
    EXPECT_EQ(h.find_all(by_test_id("built")).size(), 1u);
}

TEST(Menu, the_panel_moves_from_its_starting_style_and_closing_keeps_its_ending_style_without_input) {
    Harness h;
    // The tests above do without this and without an ending style, and find the panel gone as soon
    // as the menu closes. Here it has to outlive the closing by its transition.
    h.animations();
    MenuPage page;
    h.mount([&] {
        return page.build({.popup_style = style().width(160),
                           .starting_style = style().opacity(0.0f),
                           .ending_style = style().opacity(0.0f)});
    });
    h.press(h.find(by_test_id("dots")));
    const Element panel = h.find(by_test_id("menu"));
    // 50 ms falls in the middle of the transition, hence an opacity strictly between 0 and 1. The
    // 300 ms that follow must be enough to finish it.
    h.advance(50ms);
    const float appearing = painted_style_of(panel.id()).opacity;  // from the starting style
    EXPECT_GT(appearing, 0.0f);
    EXPECT_LT(appearing, 1.0f);
    h.advance(300ms);
    EXPECT_EQ(painted_style_of(panel.id()).opacity, 1.0f);
    // Taken while the menu is open and settled, so the press made during the fade aims at the spot
    // where the item was a live target.
    const QPointF on_next = h.rect(h.find(by_test_id("next"))).center();

    h.key("escape");
    h.advance(50ms);
    ASSERT_TRUE(is_open(h));  // still fading out
    const float fading = painted_style_of(panel.id()).opacity;
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    h.press(on_next);  // reaches the page, not the fading item
    EXPECT_TRUE(page.chosen.empty());
    // An open menu would have swallowed this press. The count of 1 shows that the menu stops
    // catching presses when closing begins, not when the panel is gone.
    EXPECT_EQ(page.page_presses, 1);
    h.advance(300ms);
    EXPECT_FALSE(is_open(h));
}

TEST(Menu, an_open_state_given_by_the_caller_is_read_and_written) {
    Harness h;
    auto open = reactive::create_signal(false);
    std::vector<bool> reported;
    MenuPage page;
    h.mount([&] { return page.build({.open = open, .on_open_change = [&](bool now) { reported.push_back(now); }}); });
    // The caller opens the menu through its own signal, without a press or a key. The panel is
    // looked for only after settling, once the change has taken effect.
    open.set(true);
    h.settle();
    EXPECT_TRUE(is_open(h));
    EXPECT_TRUE(reported.empty());  // the caller's own change is not reported back
    h.key("escape");
    EXPECT_FALSE(open.get_untracked());
    // Closing by Escape goes the other way: the menu writes false into the caller's signal and
    // reports it exactly once.
    EXPECT_EQ(reported, std::vector<bool>{false});
}

TEST(Menu, a_new_trigger_replaces_and_disposes_the_old_one) {
    Harness h;
    MenuPage page;
    h.mount([&] { return page.build(); });
    const Element old_trigger = h.find(by_test_id("dots"));
    Element fresh;
    // The new trigger is made outside the mount callback, so it is created under the owner of the
    // menu's element and shares that element's lifetime.
    reactive::with_owner(ElementStore::current().node(page.row_menu->element().id()).owner,
                         [&] { fresh = box(style().size(30, 30)).test_id("fresh"); });
    page.row_menu->trigger(fresh);
    h.settle();
    // The old trigger must be disposed of, not merely taken out of the slot.
    EXPECT_FALSE(old_trigger.is_alive());
    EXPECT_EQ(slot_child(page.row_menu->element(), TRIGGER_SLOT), fresh);
    h.press(fresh);
    EXPECT_TRUE(is_open(h));
    // The panel now hangs from the new trigger. build() was called without an offset, so the gap
    // of 4 is the menu's default.
    EXPECT_EQ(h.rect(h.find(by_test_id("menu"))).top(), h.rect(fresh).bottom() + 4);
}

}  // namespace

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

TEST(Menu, a_row_disposed_with_its_menu_open_takes_the_panel_and_the_key_scope_with_it) {
    Harness h;
    // Declared outside the mount callback so that the test can remove the row from the page while
    // its menu is open.
    auto row_shown = reactive::create_signal(true);
    int page_escapes = 0;
    h.mount([&] {
        on_key("escape", [&] { ++page_escapes; });
        return box().child(
            show_when([=] { return row_shown.get(); },
                      [] {
                          Menu m = menu();
                          m.trigger(box(style().size(40, 20)).test_id("dots")).child(menu_item({}).test_id("next"));
                          return box().test_id("row").child(m.element());
                      }));
    });
    h.press(h.find(by_test_id("dots")));
    ASSERT_TRUE(h.find_first(by_test_id("menu")).has_value());
    // The menu is never closed by a key, a press or a choice here, so its cleanup has to come from
    // the disposal of the row. The panel lives in the overlay layer, not inside the row.
    row_shown.set(false);
    h.settle();
    EXPECT_FALSE(h.find_first(by_test_id("menu")).has_value());
    EXPECT_FALSE(h.find_first(by_test_id("menu-outside")).has_value());
    // If the menu's key scope had outlived the row, it would take this Escape and the page's count
    // would stay at 0.
    h.key("escape");
    EXPECT_EQ(page_escapes, 1);
}

}  // namespace
