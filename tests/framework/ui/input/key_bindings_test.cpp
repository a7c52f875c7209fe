// Key bindings of a window: the latest live binding of a chord runs and the key stops there, unless it
// declines and passes the key to the binding before it; a binding
// goes with its owner; an open modal key scope takes Escape before the page and keeps other keys from
// the page; a focused element may consume a key first; refused chords stop with the fixed message.

#include "framework/ui/keys/key_bindings.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/window_input.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

// Chord mod+a is registered twice and only the later handler may run; mod+k has a single binding,
// which the two later registrations do not hide. The entries in ran follow the order of the key
// presses, not the order of registration.
TEST(KeyBindings, the_latest_live_binding_runs_and_the_key_stops_there) {
    Harness h;
    std::vector<std::string> ran;
    h.mount([&] {
        on_key("mod+k", [&] { ran.push_back("shell"); });
        on_key("mod+a", [&] { ran.push_back("queue page"); });
        on_key("mod+a", [&] { ran.push_back("now playing panel"); });
        return box();
    });
    h.key("mod+a");
    h.key("mod+k");
    // No binding exists for this chord, so the key must pass through and add nothing to ran.
    h.key("mod+j");
    EXPECT_EQ(ran, (std::vector<std::string>{"now playing panel", "shell"}));
}

// Three bindings share escape and are asked from the newest back. On the first key the two later
// ones pass and the page runs; on the second the list handles it, so the page is not reached
// again.
TEST(KeyBindings, a_binding_that_declines_passes_the_key_to_the_one_before_it) {
    Harness h;
    auto selecting = reactive::create_signal(false);
    std::vector<std::string> ran;
    h.mount([&] {
        on_key("escape", [&] { ran.push_back("page"); });
        on_key_or_pass("escape", [&] {
            // The signal is read when the key arrives, so one registration can pass the first
            // escape and handle the second. The untracked read makes nothing depend on the signal.
            if (!selecting.get_untracked())
                return KeyOutcome::Passed;
            ran.push_back("list");
            return KeyOutcome::Handled;
        });
        // As the newest binding this one is asked first and passes both times, which makes the
        // first key walk back over two bindings rather than one.
        on_key_or_pass("escape", [] { return KeyOutcome::Passed; });
        return box();
    });
    h.key("escape");
    selecting.set(true);
    h.key("escape");
    EXPECT_EQ(ran, (std::vector<std::string>{"page", "list"}));
}

TEST(KeyBindings, a_binding_registered_by_a_disposed_owner_no_longer_fires) {
    Harness h;
    auto panel_shown = reactive::create_signal(true);
    std::vector<std::string> ran;
    h.mount([&] {
        on_key("escape", [&] { ran.push_back("page"); });
        return box().child(show_when([=] { return panel_shown.get(); },
                                     [&] {
                                         // Registered while the branch of show_when is being
                                         // built, so its owner is that branch and not the mounted
                                         // page. Hiding the panel disposes the owner and the
                                         // binding with it.
                                         on_key("escape", [&] { ran.push_back("panel"); });
                                         return box();
                                     }));
    });
    EXPECT_EQ(h.input().keys().binding_count(), 2u);
    h.key("escape");
    panel_shown.set(false);
    // The branch has to be taken down before the count is read: it drops from 2 to 1, and the
    // page's binding is the one left for the next escape.
    h.settle();
    EXPECT_EQ(h.input().keys().binding_count(), 1u);
    h.key("escape");
    EXPECT_EQ(ran, (std::vector<std::string>{"panel", "page"}));
}

TEST(KeyBindings, a_modal_key_scope_takes_escape_before_the_pages_binding) {
    Harness h;
    auto menu_open = reactive::create_signal(false);
    std::vector<std::string> ran;
    h.mount([&] {
        on_key("escape", [&] { ran.push_back("leave selection mode"); });
        on_key("space", [&] { ran.push_back("toggle play"); });
        return box().child(show_when([=] { return menu_open.get(); },
                                     [&] {
                                         // The scope is opened by the menu's own branch, so it
                                         // lasts exactly as long as the menu is shown. Nothing
                                         // here closes it by hand.
                                         open_modal_key_scope({.on_escape = [&] {
                                             ran.push_back("close menu");
                                             // Closing goes through the signal: it hides the
                                             // branch, which ends the scope and drops the
                                             // arrowdown binding. The checks after the key rely on
                                             // this having happened.
                                             menu_open.set(false);
                                         }});
                                         // This binding belongs to the menu's branch, inside the
                                         // scope, so it still runs while the page's space binding
                                         // is held back.
                                         on_key("arrowdown", [&] { ran.push_back("next item"); });
                                         return box();
                                     }));
    });
    menu_open.set(true);
    h.settle();
    EXPECT_TRUE(h.input().keys().has_open_modal());
    h.key("arrowdown");
    h.key("space");  // the modal scope keeps the page's keys
    h.key("escape");
    EXPECT_FALSE(menu_open.get_untracked());
    EXPECT_FALSE(h.input().keys().has_open_modal());
    // With the menu gone the same two keys reach the page again, so the scope only held the page's
    // bindings back and did not remove them.
    h.key("escape");
    h.key("space");
    EXPECT_EQ(ran, (std::vector<std::string>{"next item", "close menu", "leave selection mode", "toggle play"}));
}

TEST(KeyBindings, a_page_binding_registered_while_a_dialog_is_open_does_not_take_its_escape) {
    Harness h;
    auto page = reactive::create_signal(0);
    std::vector<std::string> ran;
    h.mount([&] {
        return box()
            .child(reactive_child([=, &ran]() -> Built {
                // The tracked read is what makes this child rebuild when page changes. Each build
                // registers escape anew, under a new owner.
                const int build = page.get();
                // The build number is captured by value because the local is gone by the time the
                // key arrives; ran outlives the build and is captured by reference.
                on_key("escape", [&ran, build] { ran.push_back("page " + std::to_string(build)); });
                return box();
            }))
            .child(box().child(reactive_child([&]() -> Built {
                // This child reads no signal, so setting page does not rebuild it and the scope
                // stays older than the page's second binding.
                open_modal_key_scope({.on_escape = [&] { ran.push_back("dialog"); }});
                return box();
            })));
    });
    page.set(1);  // the page is rebuilt after the dialog opened: its binding is newer
    h.settle();
    // By registration time alone "page 1" would win, as the newest binding. The open scope has to
    // come before any binding outside it, however new.
    h.key("escape");
    EXPECT_EQ(ran, (std::vector<std::string>{"dialog"}));
}

TEST(KeyBindings, the_focused_element_may_consume_a_key_first) {
    Harness h;
    std::vector<std::string> ran;
    h.mount([&] {
        on_key("arrowdown", [&] { ran.push_back("binding"); });
        return box().child(
            box(style().size(100, 40)).test_id("list").focusable(true).on<KeyEvent>([&](const KeyEvent& e) {
                if (e.key == "arrowdown") {
                    ran.push_back("list");
                    // Consuming the event keeps it from the window's bindings. The second
                    // arrowdown therefore adds only "list", while the first, sent before anything
                    // had focus, went to the binding.
                    e.consume();
                }
            }));
    });
    h.key("arrowdown");
    h.focus(h.find(by_test_id("list")));
    h.key("arrowdown");
    EXPECT_EQ(ran, (std::vector<std::string>{"binding", "list"}));
}

TEST(KeyBindingsDeath, a_reserved_or_unknown_chord_stops_with_the_fixed_message) {
    // The statement runs in a child process, so the harness is built inside it and the abort does
    // not end the test run. The message is matched as a regular expression, which is why the plus
    // sign is escaped.
    EXPECT_DEATH(
        {
            Harness h;
            h.mount([] {
                on_key("alt+f4", [] {});
                return box();
            });
        },
        "on_key: alt\\+f4 cannot be bound: the system closes windows with it");
    EXPECT_DEATH(
        {
            Harness h;
            h.mount([] {
                // Here the modifier is fine and the key name is not, so the message has to quote
                // the part that was not understood.
                on_key("mod+banana", [] {});
                return box();
            });
        },
        "on_key: mod\\+banana cannot be bound: unknown key \"banana\"");
}

}  // namespace
