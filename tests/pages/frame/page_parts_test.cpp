// The stacked pages' parts: the page column's side padding follows the window across 640 px without a
// rebuild and its top padding is the inset plus 20 px; a titled section has its action last or none; the
// section action runs its closure and shows an icon only when given one; the loading block holds the
// spinner; the failure notice shows the message on the destructive tint and retries; a string signal
// wakes its readers on every write.

#include "framework/reactive/effect.h"
#include "framework/ui/element/element_store.h"
#include "kit/controls/loading_indicator.h"
#include "pages/frame/failure_notice.h"
#include "pages/frame/loading_block.h"
#include "pages/frame/page_column.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/string_signal.h"
#include "pages/frame/titled_section.h"

namespace tolvex::pages::testing {
namespace {

namespace rx = framework::reactive;
using fw::testing::by_class;

class PagePartsTest : public PageTest {};

TEST_F(PagePartsTest, the_page_column_pads_by_the_window_width_and_starts_20_px_below_the_inset) {
    init_stores();
    // Counts the runs of the page closure. It has to stay at 1 through both resizes below, which
    // shows that the padding changes on the standing elements.
    std::size_t builds = 0;
    mount_page([&builds] {
        ++builds;
        return page_column(fw::ui::box().child(fw::ui::box(fw::ui::style().height(40)).test_id("first")));
    });
    // Measures the first child from the column's own corner, so x is the side padding and y the
    // top padding, wherever the column lies in the window.
    const auto offset = [&] {
        const QRectF column = h.rect(h.find(by_test_id(PAGE_COLUMN_TEST_ID)));
        const QRectF first = h.rect(h.find(by_test_id("first")));
        return QPointF(first.left() - column.left(), first.top() - column.top());
    };
    // The fixture's window is 1200 px wide, which gives the wide padding of 32 px.
    EXPECT_EQ(offset(), QPointF(32, 20));
    // The two sizes lie on either side of the boundary: 639 px gives 16 px of padding and 640 px
    // gives 32 again, so 640 itself counts as wide.
    h.window().resize_viewport(QSize(639, 800));
    h.settle();
    EXPECT_EQ(offset(), QPointF(16, 20));
    h.window().resize_viewport(QSize(640, 800));
    h.settle();
    EXPECT_EQ(offset(), QPointF(32, 20));
    EXPECT_EQ(builds, 1u) << "the padding follows the width without a rebuild";
}

TEST_F(PagePartsTest, a_section_puts_its_action_last_and_the_action_runs_its_closure) {
    init_stores();
    int pressed = 0;
    mount_page([&pressed] {
        return fw::ui::box()
            .child(titled_section("Plain", std::nullopt, fw::ui::text("body one")).test_id("plain"))
            .child(titled_section("With action", section_action("See all", std::nullopt, [&pressed] { ++pressed; }),
                                  fw::ui::text("body two"))
                       .test_id("acting"))
            .child(titled_section("With icon", section_action("New playlist", kit::Icon::Plus, [] {}),
                                  fw::ui::text("body three")));
    });
    EXPECT_EQ(h.find_all(by_class(SECTION_TITLE_CLASS)).size(), 3u);
    // Of the three sections the first passes no action, so index 0 is "See all" and index 1 is
    // "New playlist".
    const auto actions = h.find_all(by_class(SECTION_ACTION_CLASS));
    ASSERT_EQ(actions.size(), 2u) << "a section without an action has its title alone";
    // The title ends before the action begins, so the action is last in the row as it is laid out
    // and not just in the tree.
    EXPECT_LT(h.rect(h.find(by_text("With action"))).right(), h.rect(actions[0]).left());
    const auto child_count = [](const fw::ui::Element& e) {
        return fw::ui::ElementStore::current().node(e.id()).children.size();
    };
    EXPECT_EQ(child_count(actions[0]), 1u) << "the label alone";
    EXPECT_EQ(child_count(actions[1]), 2u) << "the icon, then the label";
    // Only "See all" counts its presses; the closure of "New playlist" is empty, so the 1 below
    // can come from this press alone.
    h.press(actions[0]);
    h.settle();
    EXPECT_EQ(pressed, 1);
    // The title lies wholly above the body, so the body starts a row of its own and does not share
    // the title's.
    EXPECT_LT(h.rect(h.find(by_text("With action"))).bottom(), h.rect(h.find(by_text("body two"))).top());
}

TEST_F(PagePartsTest, the_loading_block_is_200_px_high_with_the_spinner_in_its_middle) {
    init_stores();
    mount_page([] { return fw::ui::box(fw::ui::style().width(400)).child(loading_block()); });
    const QRectF block = h.rect(h.find(by_test_id(LOADING_BLOCK_TEST_ID)));
    const QRectF spinner = h.rect(h.find(by_class(kit::LOADING_INDICATOR_CLASS)));
    EXPECT_EQ(block.height(), 200);
    EXPECT_EQ(spinner.size(), QSizeF(24, 24));
    // Both centres coincide: in a block 200 px high, the 24 px spinner has 88 px above it and 88
    // px below.
    EXPECT_EQ(spinner.center(), block.center());
}

TEST_F(PagePartsTest, the_failure_notice_shows_the_message_on_the_tint_and_retries) {
    init_stores();
    int retried = 0;
    mount_page([&retried] {
        return fw::ui::box(fw::ui::style().width(600)).child(failure_notice("Service down", [&retried] { ++retried; }));
    });
    EXPECT_TRUE(shows_text("Service down"));
    EXPECT_TRUE(shows_text("Try again"));
    const auto notice = h.find(by_class(FAILURE_NOTICE_CLASS));
    // The expected tint is worked out from the theme's own colour at 8% alpha, so a new palette
    // needs no change here. The first check expects the light variant.
    const auto destructive = fw::ui::theme_colour("destructive")->light;
    EXPECT_EQ(h.style_of(notice).background.hex(), destructive.with_alpha_factor(0.08f).hex());
    h.press(h.find(by_class(FAILURE_RETRY_CLASS)));
    h.settle();
    EXPECT_EQ(retried, 1);
    // The appearance changes while the notice stands. The element found earlier is used again, so
    // it has to take the dark tint without being replaced.
    fw::ui::set_appearance(fw::ui::AppearanceSetting::Dark);
    h.settle();
    EXPECT_EQ(h.style_of(notice).background.hex(),
              fw::ui::theme_colour("destructive")->dark.with_alpha_factor(0.08f).hex());
}

TEST_F(PagePartsTest, a_string_signal_wakes_its_readers_on_every_write) {
    init_stores();
    int runs = 0;
    rx::Signal<std::string> id;
    mount_page([&] {
        // The handle must be filled before the effect below copies it; the copy refers to the same
        // signal, so a later set() through the outer handle reaches the effect.
        id = string_signal_new("PL1");
        // The value is thrown away, as the read is there just to subscribe. Creating the effect
        // runs it once, hence the 1 before the first write.
        rx::create_effect([&runs, id] {
            (void)id.get();
            ++runs;
        });
        return fw::ui::box();
    });
    EXPECT_EQ(runs, 1);
    // Writes the text the signal already holds. A signal that dropped equal values would leave the
    // count at 1.
    id.set("PL1");
    h.settle();
    EXPECT_EQ(runs, 2) << "the same text still counts as a write";
    EXPECT_EQ(id.get_untracked(), "PL1");
}

}  // namespace
}  // namespace tolvex::pages::testing
