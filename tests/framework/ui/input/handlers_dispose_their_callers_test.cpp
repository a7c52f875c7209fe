// Handlers that dispose what called them: a key listener that removes its own element without consuming
// the key, a modal binding that closes its own modal scope, a focus hook that removes its own element, a
// frame observer that removes another. The
// dispatch goes on with what is still there (this executable also runs under AddressSanitizer).

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/key_bindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

TEST(HandlersDisposeTheirCallers, a_key_listener_that_removes_its_own_element_lets_the_key_go_on) {
    Harness h;
    auto shown = reactive::create_signal(true);
    std::vector<std::string> heard;
    h.mount([&] {
        on_key("x", [&] { heard.push_back("binding"); });
        return box(style().size(200, 100))
            .on<KeyEvent>([&](const KeyEvent&) { heard.push_back("page"); })
            .child(show_when([shown] { return shown.get(); },
                             [&] {
                                 return box(style().size(100, 40))
                                     .test_id("row")
                                     .focusable(true)
                                     .on<KeyEvent>([&, shown](const KeyEvent&) {
                                         heard.push_back("row");
                                         shown.set(false);  // not consumed: the key goes on
                                     });
                             }));
    });
    h.focus(h.find(by_test_id("row")));
    h.key("x");
    EXPECT_FALSE(h.find_first(by_test_id("row")).has_value());
    EXPECT_EQ(heard, (std::vector<std::string>{"row", "page", "binding"}));
}

struct ClosingModal {
    const char* name;
    bool passes_other_keys;
    std::vector<std::string> heard;
};

class ModalBindingClosesItsModal : public ::testing::TestWithParam<ClosingModal> {};

// The binding passes the key after closing its scope: the scope was modal when the key came, so it
// holds the key back unless it passes other keys.
TEST_P(ModalBindingClosesItsModal, and_the_key_goes_where_the_scope_said) {
    Harness h;
    auto open = reactive::create_signal(true);
    std::vector<std::string> heard;
    h.mount([&] {
        on_key("x", [&] { heard.push_back("page"); });
        return box().child(show_when([open] { return open.get(); },
                                     [&, open] {
                                         (void)open_modal_key_scope(
                                             {.passes_other_keys = GetParam().passes_other_keys});
                                         on_key_or_pass("x", [&, open] {
                                             heard.push_back("dialog");
                                             open.set(false);
                                             return KeyOutcome::Passed;
                                         });
                                         return box().test_id("dialog");
                                     }));
    });
    ASSERT_TRUE(h.input().keys().has_open_modal());
    h.key("x");
    EXPECT_FALSE(h.input().keys().has_open_modal());
    EXPECT_FALSE(h.find_first(by_test_id("dialog")).has_value());
    EXPECT_EQ(heard, GetParam().heard);
    h.key("x");
    EXPECT_EQ(heard.back(), "page") << "closed, the scope holds nothing back";
}

INSTANTIATE_TEST_SUITE_P(HandlersDisposeTheirCallers, ModalBindingClosesItsModal,
                         ::testing::Values(ClosingModal{"modal", false, {"dialog"}},
                                           ClosingModal{"passing", true, {"dialog", "page"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandlersDisposeTheirCallers, an_escape_that_closes_its_modal_stops_there) {
    Harness h;
    auto open = reactive::create_signal(true);
    int page_escapes = 0;
    h.mount([&] {
        on_key("escape", [&] { ++page_escapes; });
        return box().child(show_when([open] { return open.get(); },
                                     [open] {
                                         (void)open_modal_key_scope({.on_escape = [open] { open.set(false); }});
                                         return box();
                                     }));
    });
    h.key("escape");
    EXPECT_FALSE(h.input().keys().has_open_modal());
    EXPECT_EQ(page_escapes, 0);
    h.key("escape");
    EXPECT_EQ(page_escapes, 1);
}

TEST(HandlersDisposeTheirCallers, a_focus_hook_that_removes_its_own_element_ends_with_the_focus_nowhere) {
    Harness h;
    auto shown = reactive::create_signal(true);
    h.mount([&] {
        return box().child(show_when([shown] { return shown.get(); },
                                     [] { return box(style().size(100, 40)).test_id("field").focusable(true); }));
    });
    const Element field = h.find(by_test_id("field"));
    // The hook holds the only reference to the token: the token lives while the hook does. Read through
    // a static, not a capture, so that the check itself touches nothing of the hook.
    static std::weak_ptr<int> token_seen;
    static std::vector<bool> told;
    told.clear();
    auto token = std::make_shared<int>(1);
    token_seen = token;
    h.input().focus().set_hooks(field.id(), {.changed = [shown, token = std::move(token)](bool gained) {
                                    told.push_back(gained);
                                    shown.set(false);
                                    EXPECT_FALSE(token_seen.expired()) << "destroyed while it ran";
                                }});
    h.focus(field);
    EXPECT_EQ(told, (std::vector<bool>{true}));
    EXPECT_FALSE(h.find_first(by_test_id("field")).has_value());
    EXPECT_FALSE(h.focused().id().is_valid());
}

TEST(HandlersDisposeTheirCallers, a_frame_observer_removed_by_an_earlier_one_is_not_called) {
    Harness h;
    h.mount([] { return box(); });
    std::vector<std::string> called;
    std::uint64_t second = 0;
    (void)h.window().add_frame_observer([&] {
        called.push_back("first");
        h.window().remove_frame_observer(second);
    });
    second = h.window().add_frame_observer([&] { called.push_back("second"); });
    h.window().invalidate_all();
    h.settle();
    EXPECT_EQ(called, (std::vector<std::string>{"first"}));
}

}  // namespace
