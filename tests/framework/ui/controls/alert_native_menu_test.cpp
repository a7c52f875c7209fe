// Alert dialog: the focus starts on the default button, a press answers with the button's index and
// closes, Escape answers with the cancel button (or dismisses without one) and never reaches the page,
// the scrim swallows presses, Tab stays among the buttons.
// Native pop-up menu: items map to actions in order with plain labels, check marks and enabled state,
// capped in count; a chosen action runs on the next turn, not inside Qt's signal.

#include "framework/testing/harness.h"
#include "framework/ui/controls/alert_dialog.h"
#include "framework/ui/controls/native_menu.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/keys/key_bindings.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

struct AlertPage {
    int page_presses = 0;
    int page_escapes = 0;
    std::vector<std::optional<std::size_t>> answers;

    Element build() {
        on_key("escape", [this] { ++page_escapes; });
        return box(style().size(800, 600)).on<PressEvent>([this](const PressEvent&) { ++page_presses; });
    }
    AlertProps props(std::optional<std::size_t> cancel) {
        return {.title = "Update available",
                .message = "Install version 2.1 now?",
                .buttons = {"Later", "Install"},
                .default_button = 1,
                .cancel_button = cancel,
                .on_close = [this](std::optional<std::size_t> answer) { answers.push_back(answer); }};
    }
};

TEST(AlertDialog, a_press_answers_with_its_button_and_the_focus_starts_on_the_default) {
    Harness h;
    AlertPage page;
    h.mount([&] { return page.build(); });
    const AlertDialog dialog = show_alert(h.window(), page.props(0));
    h.settle();
    EXPECT_EQ(h.focused(), h.find(by_test_id("alert-button-1")));
    h.tab();
    EXPECT_EQ(h.focused(), h.find(by_test_id("alert-button-0")));
    h.tab();
    EXPECT_EQ(h.focused(), h.find(by_test_id("alert-button-1")));  // Tab stays inside

    h.key("enter");
    EXPECT_FALSE(dialog.is_open());
    EXPECT_FALSE(h.find_first(by_test_id("alert")).has_value());
    EXPECT_EQ(page.answers, (std::vector<std::optional<std::size_t>>{1}));
    dialog.close();  // already answered: reports nothing more
    EXPECT_EQ(page.answers.size(), 1u);

    const AlertDialog second = show_alert(h.window(), page.props(0));
    h.settle();
    h.press(QPointF(5, 5));  // the scrim takes it
    EXPECT_TRUE(second.is_open());
    EXPECT_EQ(page.page_presses, 0);
    h.press(h.find(by_test_id("alert-button-0")));
    EXPECT_EQ(page.answers, (std::vector<std::optional<std::size_t>>{1, 0}));
    EXPECT_FALSE(second.is_open());
}

TEST(AlertDialog, escape_answers_with_the_cancel_button_or_dismisses_and_the_page_never_sees_it) {
    Harness h;
    AlertPage page;
    h.mount([&] { return page.build(); });
    show_alert(h.window(), page.props(0));
    h.settle();
    h.key("escape");
    show_alert(h.window(), page.props(std::nullopt));
    h.settle();
    h.key("escape");
    EXPECT_EQ(page.answers, (std::vector<std::optional<std::size_t>>{0, std::nullopt}));
    EXPECT_EQ(page.page_escapes, 0);
    h.key("escape");
    EXPECT_EQ(page.page_escapes, 1);
}

TEST(NativeMenu, maps_items_to_actions_with_plain_labels_and_check_marks) {
    Harness h;
    std::vector<std::string> ran;
    const std::vector<NativeMenuItem> items = {
        {.label = "Repeat", .checked = true, .action = [&] { ran.push_back("repeat"); }},
        {.label = "Shuffle", .checked = false},
        {.label = "Rock & Roll", .enabled = false},
    };
    const auto menu = build_native_menu(items);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Repeat");
    EXPECT_TRUE(actions[0]->isCheckable());
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isCheckable());
    EXPECT_FALSE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isCheckable());
    EXPECT_EQ(actions[2]->text(), "Rock && Roll");  // shown as typed, no mnemonic
    EXPECT_FALSE(actions[2]->isEnabled());

    actions[0]->trigger();
    EXPECT_TRUE(ran.empty());  // not inside Qt's signal
    h.settle();
    EXPECT_EQ(ran, std::vector<std::string>{"repeat"});
    actions[1]->trigger();  // no action: nothing runs
    h.settle();
    EXPECT_EQ(ran.size(), 1u);
}

TEST(NativeMenu, caps_the_item_count_and_the_label_length) {
    Harness h;
    std::vector<NativeMenuItem> items(NATIVE_MENU_MAX_ITEMS + 1, NativeMenuItem{.label = "x"});
    items[0].label = std::string(NATIVE_MENU_MAX_LABEL_BYTES + 10, 'a');
    const auto menu = build_native_menu(items);
    EXPECT_EQ(std::size_t(menu->actions().size()), NATIVE_MENU_MAX_ITEMS);
    EXPECT_EQ(std::size_t(menu->actions()[0]->text().size()), NATIVE_MENU_MAX_LABEL_BYTES);
}

}  // namespace
