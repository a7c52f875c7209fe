// The frame every routed page shares: its side paddings follow the window across 640 px without a
// rebuild, and the title row has a subtitle only when given one, which follows what it reads; a page
// whose row of cards is wider than the window scrolls that row and leaves the shell the window's width.

#include "shell/page_frame.h"

#include "framework/reactive/signal.h"
#include "framework/ui/scroll/scroll_view.h"
#include "shell/shell_component.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tolvex::shell {
namespace {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::testing::by_test_id;

class PageFrame : public testing::ShellTest {
protected:
    void mount(const std::function<fw::ui::Element()>& page) {
        h.mount([page] { return fw::ui::box(fw::ui::style().grow(1).min_height(0)).child(page()); });
        h.settle();
    }
    float title_inset() {
        return static_cast<float>(rect(PAGE_TITLE_TEST_ID).left() - rect(PAGE_FRAME_TEST_ID).left());
    }
};

TEST_F(PageFrame, side_paddings_switch_at_640_px_without_rebuilding_the_page) {
    mount([] { return titled_frame("Queue"); });
    const auto title = find(PAGE_TITLE_TEST_ID);
    EXPECT_FLOAT_EQ(title_inset(), 32.0f);
    const struct {
        int width;
        float inset;
    } cases[] = {{639, 16.0f}, {640, 32.0f}, {360, 16.0f}, {1200, 32.0f}};
    for (const auto& c : cases) {
        resize(c.width);
        EXPECT_FLOAT_EQ(title_inset(), c.inset) << c.width;
    }
    EXPECT_EQ(find(PAGE_TITLE_TEST_ID), title) << "the page was not rebuilt";
}

TEST_F(PageFrame, the_subtitle_exists_only_when_given_and_follows_what_it_reads) {
    mount([] { return header_row("Library", std::nullopt, {}); });
    EXPECT_FALSE(exists(PAGE_SUBTITLE_TEST_ID));

    rx::Signal<int> count;
    mount([&] {
        count = rx::create_signal(1);
        return header_row("Library", SubtitleText([count] { return std::to_string(count.get()) + " tracks"; }), {});
    });
    EXPECT_TRUE(has_text("1 tracks"));
    count.set(12);
    h.settle();
    EXPECT_TRUE(has_text("12 tracks"));
    EXPECT_TRUE(has_text("Library"));
}

TEST_F(PageFrame, a_row_wider_than_the_window_scrolls_and_the_shell_keeps_the_window_width) {
    views.route_page = [](const Route&) {
        fw::ui::Element row = fw::ui::box(fw::ui::style().row().gap(8));
        for (int i = 0; i < 20; ++i)
            row.child(fw::ui::box(fw::ui::style().width(150).height(150).shrink(0)));
        return titled_frame("Wide").child(fw::ui::horizontal_scroll().child(row));
    };
    make_stores();
    mount_shell();
    for (const int width : {1200, 600}) {
        resize(width);
        EXPECT_LE(rect(SHELL_TEST_ID).right(), double(width)) << width;
        EXPECT_LE(rect(PLAYER_BAR_HOLDER_TEST_ID).right(), double(width)) << width;
    }
}

}  // namespace
}  // namespace tolvex::shell
