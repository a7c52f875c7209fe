// Keyboard focus: Tab order, focus-visible only for keyboard focus, pointer presses focusing without
// the ring, programmatic requests, Enter and Space pressing the focused element, a modal scope's trap
// and giving the focus back when it closes; a view over the page as a focus scope: the focus stays in
// it, what it covers (painted before it) takes none, and the focus goes back when it closes.

#include "framework/reactive/signal.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

Element button(const char* id, int tab_index = 0) {
    return box(style().size(60, 30)).test_id(id).focusable(true, tab_index).apply(on_press([](const PressEvent&) {}));
}

std::string focused_id(Harness& h) {
    const Element f = h.focused();
    return f.is_alive() ? ElementStore::current().node(f.id()).test_id : "";
}

TEST(Focus, tab_follows_tab_index_then_tree_order_and_skips_what_cannot_take_it) {
    Harness h;
    h.mount([&] {
        return box(style().row().gap(4))
            .child(button("a"))
            .child(button("b", 2))
            .child(button("c").disabled(true))
            .child(button("d", -1))
            .child(button("e").style(style().display_none()))
            .child(button("f", 1))
            .child(button("g"));
    });
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        h.tab();
        order.push_back(focused_id(h));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"f", "b", "a", "g", "f"}));
    h.tab(true);
    EXPECT_EQ(focused_id(h), "g");
}

TEST(Focus, the_ring_shows_for_keyboard_focus_only) {
    Harness h;
    h.mount([&] { return box(style().row()).child(button("a")).child(button("b")); });
    const Element a = h.find(by_test_id("a"));
    h.hover(h.rect(a).center());
    EXPECT_FALSE(has_state(a.states(), State::Focus));
    h.press(a);
    EXPECT_TRUE(has_state(a.states(), State::Focus));
    EXPECT_FALSE(has_state(a.states(), State::FocusVisible));
    h.tab();
    const Element b = h.find(by_test_id("b"));
    EXPECT_TRUE(has_state(b.states(), State::FocusVisible));
    EXPECT_FALSE(has_state(a.states(), State::Focus));
    // A press on nothing focusable takes the focus away.
    h.press(QPointF(700, 500));
    EXPECT_FALSE(h.focused().is_alive());
}

TEST(Focus, a_request_after_a_one_turn_yield_focuses_a_freshly_built_element) {
    Harness h;
    auto open = reactive::create_signal(false);
    h.mount([&] {
        return box().child(
            show_when([=] { return open.get(); },
                      [] {
                          ElementRef cancel;
                          tasks::spawn_local([cancel]() -> tasks::Task<void> {
                              co_await tasks::sleep(tasks::Duration::zero());
                              request_focus(cancel.element());
                          });
                          return box(style().row()).child(button("confirm")).child(button("cancel").ref(cancel));
                      }));
    });
    h.key("space");  // the user was on the keyboard last
    open.set(true);
    h.settle();
    EXPECT_EQ(focused_id(h), "cancel");
    EXPECT_TRUE(has_state(h.focused().states(), State::FocusVisible));
}

TEST(Focus, enter_and_space_press_the_focused_element_as_keyboard_presses) {
    Harness h;
    std::vector<PressEvent> presses;
    h.mount([&] {
        return box().child(
            box(style().size(60, 30)).test_id("b").focusable(true).apply(on_press([&](const PressEvent& e) {
                presses.push_back(e);
            })));
    });
    h.tab();
    h.key("enter");
    h.key("space");
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].kind, 1);
    EXPECT_EQ(presses[1].kind, 1);
}

TEST(Focus, a_modal_scope_traps_tab_and_gives_the_focus_back_when_it_closes) {
    Harness h;
    auto open = reactive::create_signal(false);
    h.mount([&] {
        return box(style().row())
            .child(button("page"))
            .child(show_when([=] { return open.get(); },
                             [&] {
                                 Element dialog = box(style().row()).child(button("cancel")).child(button("confirm"));
                                 open_modal_key_scope(
                                     {.on_escape = [=] { open.set(false); }, .focus_root = dialog.id()});
                                 return dialog;
                             }));
    });
    h.tab();
    EXPECT_EQ(focused_id(h), "page");
    open.set(true);
    h.settle();
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        h.tab();
        order.push_back(focused_id(h));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"cancel", "confirm", "cancel"}));
    h.key("escape");
    EXPECT_EQ(focused_id(h), "page");
}

// A view over the whole page (as the now-playing view is) opened from the keyboard: the focus on the
// page it covers is dropped, Tab and Shift+Tab go round the view's own controls only, nothing covered
// takes the focus (a request, a pointer press through the view), Enter presses what is in the view, and
// closing the view gives the focus back. What lies above the view (painted after it, or lifted by a
// z-index) is not covered.
TEST(Focus, a_view_over_the_page_keeps_the_focus_within_it_and_gives_it_back_when_it_closes) {
    Harness h({.width = 400, .height = 200});
    auto open = reactive::create_signal(false);
    std::vector<std::string> pressed;
    const auto pressable = [&](const char* id) {
        return box(style().size(60, 30)).test_id(id).focusable().apply(on_press([&pressed, id](const PressEvent&) {
            pressed.emplace_back(id);
        }));
    };
    h.mount([&] {
        return box(style().grow(1))
            .child(box(style().row().gap(4)).test_id("page").child(pressable("back")).child(pressable("minimize")))
            .child(pressable("lifted").style(style().z_index(5)))
            .child(show_when([=] { return open.get(); },
                             [&] {
                                 Element view = box(style().absolute().inset(0).row().gap(4).padding_top(50))
                                                    .test_id("view")
                                                    .child(pressable("close"))
                                                    .child(pressable("play"));
                                 open_focus_scope(view, {.covers = true, .restores_focus = true});
                                 return view;
                             }))
            .child(pressable("toast"));
    });
    h.tab();
    h.tab();
    ASSERT_EQ(focused_id(h), "minimize");

    open.set(true);
    h.settle();
    EXPECT_FALSE(h.focused().is_alive()) << "the covered control kept the focus";
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        h.tab();
        order.push_back(focused_id(h));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"close", "play", "close"}));
    h.tab(true);
    EXPECT_EQ(focused_id(h), "play");

    const auto element = [&](const char* id) { return h.find(by_test_id(id)); };
    EXPECT_FALSE(request_focus(element("back").id())) << "a request for a covered control";
    h.press(h.rect(element("minimize")).center());  // lands on the view
    EXPECT_NE(focused_id(h), "minimize");
    EXPECT_TRUE(pressed.empty());
    h.tab(true);
    h.key("enter");
    EXPECT_EQ(pressed, (std::vector<std::string>{"play"}));

    const struct {
        const char* id;
        bool covered;
    } cases[] = {{"back", true},  {"minimize", true}, {"page", true},  {"lifted", false},
                 {"view", false}, {"close", false},   {"toast", false}};
    for (const auto& each : cases)
        EXPECT_EQ(h.input().focus().is_covered(element(each.id).id()), each.covered) << each.id;

    open.set(false);
    h.settle();
    EXPECT_EQ(focused_id(h), "minimize") << "the focus was not given back";
    EXPECT_TRUE(has_state(h.focused().states(), State::FocusVisible));
    EXPECT_FALSE(h.input().focus().is_covered(element("back").id()));
    h.tab();
    EXPECT_EQ(focused_id(h), "lifted");
}

}  // namespace
