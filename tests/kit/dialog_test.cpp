// The confirmation dialog: a request shows its title, body, Cancel and the confirm button in the right
// look; confirming runs the action once and closes after the fade; Cancel and the scrim close without it;
// a second request replaces the first; a request without a host is dropped with a warning.

#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"
#include "kit/controls/button_style.h"
#include "kit/dialog/dialog_host.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::testing::by_role;
using fw::testing::by_test_id;
using fw::testing::by_text;
using fw::ui::Element;
using fw::ui::PressEvent;

// Drives the confirmation dialog from request to removal and records which actions ran. A test
// normally mounts the window, which holds the host, opens a request and lets it settle, then
// presses a button, a key or a point. Closing has two stages: the host is marked as closing at
// once, and the view is removed 180 ms later, so tests advance the clock to see it go. The host's
// state is shared through dialog_host, which some tests read directly.
class Dialogs : public testing::UiTest {
protected:
    // The action appends the title, so the list shows which dialogs were confirmed, how often and
    // in what order.
    DialogRequest request(const std::string& title, ConfirmLook look = ConfirmLook::Destructive) {
        return dialog_request(title, "Tolvex forgets every play listed here.", "Clear history", look,
                              [this, title] { confirmed.push_back(title); });
    }
    bool is_shown() { return h.find_first(by_test_id("dialog")).has_value(); }
    // Sends the event straight to the element, whatever lies over it. Tests that depend on what is
    // under the pointer use h.press with a point instead.
    void press(const char* test_id) { h.find(by_test_id(test_id)).dispatch(PressEvent{}); }

    std::vector<std::string> confirmed;
};

TEST_F(Dialogs, a_request_shows_its_texts_cancel_and_a_destructive_confirm_button) {
    mount_window();
    open_dialog(request("Clear your listening history?"));
    h.advance(400ms);  // past the opening motion
    ASSERT_TRUE(is_shown());
    EXPECT_TRUE(h.find_first(by_text("Clear your listening history?")).has_value());
    EXPECT_TRUE(h.find_first(by_text("Tolvex forgets every play listed here.")).has_value());
    EXPECT_TRUE(h.find_first(by_text("Cancel")).has_value());
    EXPECT_TRUE(h.find_first(by_text("Clear history")).has_value());
    // The role and the test id must lead to the same element, so assistive tools meet the dialog
    // itself and not a wrapper.
    EXPECT_EQ(h.find(by_role(fw::ui::Role::Dialog)), h.find(by_test_id("dialog")));

    const auto& confirm = h.style_of(h.find(by_test_id("dialog-confirm")));
    EXPECT_EQ(confirm.colour.hex(), "#e11d48ff");
    EXPECT_EQ(confirm.layout.border[fw::ui::layout::Edge::Top], 1.0f);
    const auto& cancel = h.style_of(h.find(by_test_id("dialog-cancel")));
    EXPECT_EQ(cancel.border_colour[fw::ui::layout::Edge::Top].hex(), "#e4e0eeff");
    EXPECT_EQ(h.rect(h.find(by_test_id("dialog-cancel"))).height(), 34);

    const QRectF panel = h.rect(h.find(by_test_id("dialog-panel")));
    // 400 px wide around x = 600, the panel reaches from 400 to 800.
    EXPECT_NEAR(panel.width(), 400, 0.5);
    EXPECT_NEAR(panel.center().x(), 600, 0.5);
    EXPECT_NEAR(panel.center().y(), 400, 0.5);
    EXPECT_LT(h.rect(h.find(by_test_id("dialog-cancel"))).right(), h.rect(h.find(by_test_id("dialog-confirm"))).left())
        << "Cancel comes first, the confirm button last, at the row's end";
}

TEST_F(Dialogs, a_request_that_is_not_destructive_confirms_in_the_primary_look) {
    mount_window();
    open_dialog(request("Save?", ConfirmLook::Primary));
    h.settle();
    const auto& confirm = h.style_of(h.find(by_test_id("dialog-confirm")));
    EXPECT_EQ(confirm.background.hex(), "#7c3aedff");
    EXPECT_EQ(confirm.colour.hex(), "#ffffffff");
}

TEST_F(Dialogs, confirming_runs_the_action_once_at_once_and_closes_after_the_fade) {
    mount_window();
    open_dialog(request("Delete?"));
    h.settle();
    press("dialog-confirm");
    // The second press arrives while the dialog is closing and the button still exists; it must
    // not run the action again.
    press("dialog-confirm");
    EXPECT_EQ(confirmed, std::vector<std::string>{"Delete?"});
    h.settle();
    // Settling finishes the fade but uses none of the 180 ms, so the view is still mounted, fully
    // transparent.
    EXPECT_TRUE(dialog_host.closing.get_untracked());
    const auto& frame = h.style_of(h.find(by_test_id("dialog-frame")));
    EXPECT_EQ(frame.opacity, 0.0f);
    EXPECT_FLOAT_EQ(frame.scale, 0.97f);
    EXPECT_EQ(h.style_of(h.find(by_test_id("dialog-scrim-layer"))).opacity, 0.0f);
    // 179 + 1 = 180 pins the removal to the exact millisecond. The cancel pressed in between must
    // not restart the wait, or the dialog would still be there after the last step.
    h.advance(179ms);
    EXPECT_TRUE(is_shown());
    press("dialog-cancel");  // a press during the close is ignored
    h.advance(1ms);
    EXPECT_FALSE(is_shown());
    EXPECT_EQ(confirmed.size(), 1u);
    // The host must also let go of the request, and with it the action and whatever that captured.
    EXPECT_FALSE(dialog_host.request.with([](const auto& held) { return held.has_value(); }));
}

// The name ends the test's name, and pressed is the test id of the element that closes the dialog.
struct CloseCase {
    const char* name;
    const char* pressed;
};

const CloseCase CLOSES[] = {
    {"cancel", "dialog-cancel"},
    {"a_press_on_the_scrim", "dialog-scrim"},
};

class DialogCloses : public Dialogs, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DialogCloses, without_running_the_action) {
    mount_window();
    open_dialog(request("Delete?"));
    h.settle();
    press(GetParam().pressed);
    h.advance(180ms);
    EXPECT_FALSE(is_shown());
    EXPECT_TRUE(confirmed.empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogCloses, ::testing::ValuesIn(CLOSES),
                         [](const auto& info) { return std::string(info.param.name); });

// The open modal is checked before, during and after, because a binding left behind would go on
// catching escape for the rest of the window. The second escape falls into the close and changes
// nothing.
TEST_F(Dialogs, escape_closes_without_the_action_and_is_not_bound_once_the_dialog_is_gone) {
    mount_window();
    EXPECT_FALSE(h.input().keys().has_open_modal());
    open_dialog(request("Delete?"));
    h.settle();
    EXPECT_TRUE(h.input().keys().has_open_modal());
    h.key("escape");
    h.key("escape");
    h.advance(180ms);
    EXPECT_FALSE(is_shown());
    EXPECT_TRUE(confirmed.empty());
    EXPECT_FALSE(h.input().keys().has_open_modal());
}

// The action has already run by the time escape arrives, so the key can neither undo it nor repeat
// it.
TEST_F(Dialogs, escape_right_after_confirming_leaves_the_action_run_once) {
    mount_window();
    open_dialog(request("Delete?"));
    h.settle();
    press("dialog-confirm");
    h.key("escape");
    h.advance(180ms);
    EXPECT_EQ(confirmed, std::vector<std::string>{"Delete?"});
}

TEST_F(Dialogs, cancel_takes_the_keyboard_focus_so_enter_cancels) {
    mount_window();
    open_dialog(request("Delete?"));
    h.settle();
    // Focus starts on the button that does no harm, so an enter typed without looking does not
    // delete anything.
    EXPECT_EQ(h.focused(), h.find(by_test_id("dialog-cancel")));
    h.key("enter");
    h.advance(180ms);
    EXPECT_FALSE(is_shown());
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(Dialogs, a_press_on_the_panel_closes_nothing) {
    mount_window();
    open_dialog(request("Delete?"));
    h.settle();
    EXPECT_EQ(h.find(by_test_id("dialog-panel")).dispatch(PressEvent{}), 0u);
    // Well beyond the 180 ms of a close, so one started by the press would have finished by now.
    h.advance(500ms);
    EXPECT_TRUE(is_shown());
}

TEST_F(Dialogs, a_pointer_press_outside_the_panel_closes_and_one_on_the_panel_does_not) {
    mount_window();
    open_dialog(request("Delete?"));
    // The points below are taken from the panel's rectangle, so the opening motion has to be over
    // before it is measured.
    h.advance(400ms);
    const QRectF panel = h.rect(h.find(by_test_id("dialog-panel")));
    h.press(QPointF(panel.left() + 10, panel.top() + 10));
    h.advance(200ms);
    EXPECT_TRUE(is_shown());
    h.press(QPointF(10, 790));  // the root's padding, over the scrim
    h.advance(180ms);
    EXPECT_FALSE(is_shown());
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(Dialogs, a_second_request_replaces_the_first_whose_action_never_runs) {
    mount_window();
    open_dialog(request("First?"));
    h.settle();
    const Element first_view = h.find(by_test_id("dialog"));
    open_dialog(request("Second?"));
    h.settle();
    // The number counts the requests of this test, so it must start afresh for each test. A new
    // number means a new view, and the first one's elements are gone.
    EXPECT_EQ(dialog_host.shown.get_untracked(), std::optional<std::uint64_t>(2));
    EXPECT_FALSE(first_view.is_alive()) << "a fresh view";
    EXPECT_FALSE(h.find_first(by_text("First?")).has_value());
    press("dialog-confirm");
    h.advance(180ms);
    EXPECT_EQ(confirmed, std::vector<std::string>{"Second?"});
}

TEST_F(Dialogs, a_request_during_a_close_stays_when_the_old_close_ends) {
    mount_window();
    open_dialog(request("First?"));
    h.settle();
    press("dialog-cancel");
    // The first close is due at 180 ms and the second request comes at 100. Advancing 200 more
    // passes the old deadline, which must not remove the new dialog.
    h.advance(100ms);
    open_dialog(request("Second?"));
    h.settle();
    EXPECT_FALSE(dialog_host.closing.get_untracked());
    h.advance(200ms);
    EXPECT_TRUE(is_shown());
    EXPECT_TRUE(h.find_first(by_text("Second?")).has_value());
}

TEST_F(Dialogs, an_action_may_open_the_next_dialog) {
    mount_window();
    // The action opens another dialog while the confirm press is still being handled. The close
    // that belongs to the first must not fall on the second, even after 500 ms.
    open_dialog(dialog_request("Delete?", "Body", "Delete", ConfirmLook::Destructive,
                               [this] { open_dialog(request("Really?")); }));
    h.settle();
    press("dialog-confirm");
    h.advance(500ms);
    EXPECT_TRUE(h.find_first(by_text("Really?")).has_value());
    EXPECT_FALSE(dialog_host.closing.get_untracked());
}

TEST_F(Dialogs, with_reduced_motion_a_closed_dialog_goes_at_once) {
    set_reduced_motion(true);
    mount_window();
    open_dialog(request("Delete?"));
    h.settle();
    press("dialog-cancel");
    // The clock is not advanced: with reduced motion there is no 180 ms wait before removal.
    h.settle();
    EXPECT_FALSE(is_shown());
}

TEST_F(Dialogs, a_request_without_a_host_is_dropped_with_a_warning) {
    // Opened before mount_window on purpose. The request is dropped, not queued, so the host
    // mounted afterwards shows nothing, and the warning names the title that was lost.
    open_dialog(request("Delete “Road trip”?"));
    EXPECT_EQ(records_of(DIALOG_LOG_TARGET),
              (std::vector{fw::log::Record{fw::log::Level::Warn, std::string(DIALOG_LOG_TARGET),
                                           "no dialog host: Delete “Road trip”?"}}));
    mount_window();
    EXPECT_FALSE(is_shown());
    EXPECT_TRUE(confirmed.empty());
}

}  // namespace
}  // namespace tolvex::kit
