// The window's own controls in the shell: minimise, maximise and close stand at the end of the 52 px
// title strip in every width class, in that order, each named for the pointer's tooltip and for screen
// readers, and the maximise button is named for what it does.

#include "shell/window_controls.h"

#include "shell_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::shell {
namespace {

using framework::testing::by_label;

class WindowControls : public testing::ShellTest {};

TEST_F(WindowControls, three_named_controls_stand_at_the_end_of_the_title_strip_in_every_width_class) {
    make_stores();
    mount_shell();
    for (const int width : {400, 800, 1200}) {
        resize(width);
        const QRectF minimise = rect(MINIMISE_TEST_ID);
        const QRectF maximise = rect(MAXIMISE_TEST_ID);
        const QRectF close = rect(CLOSE_TEST_ID);
        EXPECT_EQ(close.right(), width - 10) << width;
        EXPECT_EQ(maximise.right() + 4, close.left()) << width;
        EXPECT_EQ(minimise.right() + 4, maximise.left()) << width;
        for (const QRectF& button : {minimise, maximise, close}) {
            EXPECT_EQ(button.size(), QSizeF(28, 28)) << width;
            EXPECT_EQ(button.center().y(), 26) << "in the middle of the strip: " << width;
        }
        EXPECT_EQ(rect(WINDOW_CONTROLS_TEST_ID).left(), width - WINDOW_CONTROLS_WIDTH_PX) << width;
    }
    EXPECT_EQ(h.find(by_label("Minimize")), find(MINIMISE_TEST_ID));
    EXPECT_EQ(h.find(by_label("Maximize")), find(MAXIMISE_TEST_ID)) << "not maximised: it maximises";
    EXPECT_EQ(h.find(by_label("Close")), find(CLOSE_TEST_ID));
}

}  // namespace
}  // namespace tolvex::shell
