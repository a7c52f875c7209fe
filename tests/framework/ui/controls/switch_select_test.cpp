// Switch: shows the value it is given, reports a flip on a press or Enter and Space, and stays as it is
// when the caller refuses the change or it is disabled; the knob slides over 240 ms.
// Select: opens on its trigger with the focus on the current item, the arrows move, Enter or a press
// choose (reporting only a change), Escape closes unchanged.

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/controls/select.h"
#include "framework/ui/controls/switch_control.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/style_transitions.h"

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

// Drives a switch and a select through presses and keys while the caller owns their values. Each
// control reads its value through a function and asks for a change through a callback; what it
// shows changes once the caller has written the new value. The tests record each request, so they
// can tell a refused or needless change from an accepted one. Both controls mark what is on or
// current with the Selected state, which one helper reads.
bool is_on(const Element& element) {
    return has_state(element.states(), State::Selected);
}

TEST(Switch, reports_flips_and_shows_only_the_value_it_is_given) {
    Harness h;
    h.animations();
    auto on = reactive::create_signal(false);
    auto locked = reactive::create_signal(false);
    std::vector<bool> asked;
    // While this is false the callback records the request but leaves the signal alone, which
    // plays a caller that refuses.
    bool accepts = true;
    h.mount([&] {
        return box().child(switch_control({.value = [=] { return on.get(); },
                                           .on_change =
                                               [&](bool now) {
                                                   asked.push_back(now);
                                                   if (accepts)
                                                       on.set(now);
                                               },
                                           .disabled = [=] { return locked.get(); },
                                           .label = "Shuffle"}));
    });
    const Element toggle = h.find(by_role(Role::Switch));
    const Element knob = h.find(by_test_id("switch-knob"));
    EXPECT_EQ(h.rect(toggle).size(), QSizeF(38, 22));
    EXPECT_FALSE(is_on(toggle));

    h.press(toggle);
    EXPECT_TRUE(is_on(toggle));
    // The resolved style jumps to its target at once; the painted style trails behind it while the
    // knob slides, so the two are read separately.
    EXPECT_EQ(h.style_of(knob).translate_x, 16);
    EXPECT_LT(painted_style_of(knob.id()).translate_x, 16);  // sliding
    // 300 ms is longer than the 240 ms slide, so the painted position has reached 16.
    h.advance(300ms);
    EXPECT_EQ(painted_style_of(knob.id()).translate_x, 16);

    // Keys go to the focused element, so the switch needs the focus before Space and Enter can
    // flip it.
    h.focus(toggle);
    h.key("space");
    EXPECT_FALSE(is_on(toggle));

    accepts = false;
    h.key("enter");
    EXPECT_FALSE(is_on(toggle));  // the caller kept its value

    locked.set(true);
    h.settle();
    h.press(toggle);
    // The press asks for true, Space for false and Enter for true again, which is refused. The
    // press on the disabled switch adds no fourth entry.
    EXPECT_EQ(asked, (std::vector<bool>{true, false, true}));
}

// The order matters to the key tests: from "de" in the middle, arrow down reaches "fr" and arrow
// up reaches "en".
const std::vector<SelectItem> LANGUAGES = {{"en", "English"}, {"de", "Deutsch"}, {"fr", "Français"}};

struct SelectPage {
    reactive::Signal<std::string> value;
    std::vector<std::string> changes;
    // Starts on the middle item so that there is an item to move to on either side. The change
    // handler captures this, so the page must outlive the tree.
    Element build() {
        value = reactive::create_signal(std::string("de"));
        Select language = select({.items = LANGUAGES,
                                  .value = [v = value] { return v.get(); },
                                  .on_change =
                                      [this](const std::string& now) {
                                          changes.push_back(now);
                                          value.set(now);
                                      }});
        // The label is a function of the value, so the trigger's text follows a new choice without
        // the page being built again.
        language.trigger(box(style().size(120, 30)).test_id("language").child(text([v = value] {
            return select_label(LANGUAGES, v.get());
        })));
        return box(style().padding(50)).child(language.element());
    }
};

bool select_is_open(Harness& h) {
    return h.find_first(by_test_id("select")).has_value();
}

TEST(Select, opens_on_the_current_item_and_the_arrows_and_enter_choose) {
    Harness h;
    SelectPage page;
    h.mount([&] { return page.build(); });
    const Element trigger = h.find(by_test_id("language"));
    h.press(trigger);
    ASSERT_TRUE(select_is_open(h));
    // The focus starts on the current item and not on the first one in the list, so the arrows
    // move from "de".
    EXPECT_EQ(h.focused(), h.find(by_test_id("select-option-de")));
    EXPECT_TRUE(is_on(h.find(by_test_id("select-option-de"))));
    EXPECT_EQ(h.rect(h.find(by_test_id("select"))).top(), h.rect(trigger).bottom() + 4);
    h.key("arrowdown");
    h.key("enter");
    EXPECT_FALSE(select_is_open(h));
    // Passing over an item with the arrows reports nothing; Enter reports the one choice, "fr".
    EXPECT_EQ(page.changes, std::vector<std::string>{"fr"});
    EXPECT_EQ(page.value.get_untracked(), "fr");
    // Closing hands the focus back to the trigger, so the keyboard user stays in place.
    EXPECT_EQ(h.focused(), trigger);
}

TEST(Select, choosing_the_current_value_or_escape_reports_nothing) {
    Harness h;
    SelectPage page;
    h.mount([&] { return page.build(); });
    const Element trigger = h.find(by_test_id("language"));
    h.press(trigger);
    // Choosing the item that is already current closes the list, but there is no change to report.
    h.press(h.find(by_test_id("select-option-de")));
    EXPECT_FALSE(select_is_open(h));
    h.press(trigger);
    // Moves the focus to "en" first, so that Escape has a different item it could wrongly choose.
    h.key("arrowup");
    h.key("escape");
    EXPECT_FALSE(select_is_open(h));
    EXPECT_TRUE(page.changes.empty());
    EXPECT_EQ(page.value.get_untracked(), "de");
}

}  // namespace
